// Writes the site's service worker (sw.js) from its template: the list of every file the build
// put in the site, each with the SHA-256 digest of its bytes, and a cache named by the version
// and a hash of those files, so that a build that changes any file is a new cache.
//
// Usage: node tools/web/service_worker.js TEMPLATE SITE_DIR VERSION
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// The site's files below `dir`, as paths relative to it with forward slashes, in byte order.
function siteFiles(dir, under = '') {
  const out = [];
  for (const e of fs.readdirSync(path.join(dir, under), { withFileTypes: true })) {
    const name = under ? `${under}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...siteFiles(dir, name));
    else if (e.isFile() && name !== 'sw.js') out.push(name);
  }
  return out.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/// Writes `dir`/sw.js from `template` for the files in `dir`; answers the cache's name.
function write(template, dir, version) {
  const digests = siteFiles(dir).map((name) => {
    const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, name)));
    return { name, hex: digest.copy().digest('hex'), integrity: `sha256-${digest.digest('base64')}` };
  });
  const index = digests.find((f) => f.name === 'index.html');
  if (!index) throw new Error(`service_worker.js: no index.html in ${dir}`);
  const all = crypto.createHash('sha256').update(digests.map((f) => `${f.hex}  ${f.name}\n`).join(''));
  const cache = `morva-${version}-${all.digest('hex').slice(0, 12)}`;
  // The site's address itself is its index.html.
  const files = [['./', index.integrity], ...digests.map((f) => [f.name, f.integrity])];
  const text = fs.readFileSync(template, 'utf8');
  if (!text.includes('@MORVA_CACHE@') || !text.includes('@MORVA_FILES@')) {
    throw new Error(`service_worker.js: ${template} names no cache or no files to fill in`);
  }
  fs.writeFileSync(path.join(dir, 'sw.js'), text.replace('@MORVA_CACHE@', cache)
    .replace('@MORVA_FILES@', JSON.stringify(files, null, 0).replace(/\],\[/g, '],\n  [')));
  return cache;
}

module.exports = { write };

if (require.main === module) {
  const [template, dir, version] = process.argv.slice(2);
  if (!version) {
    console.error('usage: node tools/web/service_worker.js TEMPLATE SITE_DIR VERSION');
    process.exit(2);
  }
  console.log(`Service worker written for the cache ${write(template, dir, version)}`);
}
