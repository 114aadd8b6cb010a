// Writes the page that plays from a file (dist/morva.html): the site's index.html with the
// module, the script and the fonts inside it. A page opened as a file may fetch nothing, not
// morva.wasm, not a font, so everything it needs is in the one file.
//
// Usage: node tools/web/single_file.js INDEX_HTML SINGLE_FILE_JS FONTS_DIR OUT_HTML
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [indexFile, scriptFile, fontsDir, outFile] = process.argv.slice(2);
let html = fs.readFileSync(indexFile, 'utf8');

// Each change must find what it changes: a page laid out otherwise fails the build here
// rather than shipping a page that fetches.
function change(pattern, to, what) {
  const found = html.match(new RegExp(pattern.source, pattern.flags.replace('g', '')));
  if (!found) throw new Error(`single_file.js: ${what} not found in ${indexFile}`);
  html = html.replace(pattern, to);
}

// Nothing to preload and no manifest: the page holds it all, and a file is installed as it is.
change(/^<link rel="(preload|manifest)"[^\n]*\n/gm, '', 'the preload and manifest links');
// The fonts as data: URLs.
change(/url\("fonts\/([^"]+)"\)/g, (all, name) => {
  const type = { '.ttf': 'font/ttf', '.woff': 'font/woff' }[path.extname(name)];
  if (!type) throw new Error(`single_file.js: no type for the font ${name}`);
  const data = fs.readFileSync(path.join(fontsDir, name)).toString('base64');
  return `url("data:${type};base64,${data}")`;
}, 'the fonts');
// The module is in the script: emscripten's own loader takes it from there, so the page's
// streaming fetch of morva.wasm and its instantiateWasm go.
change(/(\n  \/\/[^\n]*)*\n  var morvaWasm = [\s\S]*?;\n(?=  var Module = \{)/, '\n',
       'the streaming fetch of morva.wasm');
change(/\n    instantiateWasm: function[\s\S]*?\n    \},\n/, '\n', 'the instantiateWasm of the module');
const script = fs.readFileSync(scriptFile, 'utf8');
if (/<\/script/i.test(script)) throw new Error('single_file.js: the script holds a closing script tag');
change(/<script async src="morva\.js"[^>]*><\/script>/, () => `<script>${script}</script>`,
       'the script element of morva.js');
if (/morva\.wasm|fonts\//.test(html.replace(/<script>[\s\S]*<\/script>/g, ''))) {
  throw new Error('single_file.js: the page still names a file to fetch');
}
fs.writeFileSync(outFile, html);
