// Writes the page that plays from a file (dist/morva.html): the site's index.html with the
// module, the script and the fonts inside it. A page opened as a file may fetch nothing, not
// morva.wasm, not a font, so everything it needs is in the one file.
//
// Usage: node tools/web/single_file.js INDEX_HTML MORVA_JS MORVA_WASM FONTS_DIR OUT_HTML
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [indexFile, scriptFile, wasmFile, fontsDir, outFile] = process.argv.slice(2);
let html = fs.readFileSync(indexFile, 'utf8');

// Each change must find what it changes: a page laid out otherwise fails the build here
// rather than shipping a page that fetches.
function change(pattern, to, what) {
  const found = html.match(new RegExp(pattern.source, pattern.flags.replace('g', '')));
  if (!found) throw new Error(`single_file.js: ${what} not found in ${indexFile}`);
  html = html.replace(pattern, to);
}

// The page holds all it needs and loads it from a file; nothing to preload and no manifest: a
// file is installed as it is.
change(/  \/\/ The page's files load where[^\n]*\n(  \/\/[^\n]*\n)*  var morvaLoads = [^\n]*\n/,
       '  // Everything the game needs is inside this page.\n  var morvaLoads = true;\n', 'the page\'s loads');
change(/  \/\/ The manifest;[^\n]*\n  if \(morvaLoads\) \[[\s\S]*?\]\.forEach\([^\n]*\n/, '',
       'the preload and manifest links');
// The fonts as data: URLs.
change(/url\("fonts\/([^"]+)"\)/g, (all, name) => {
  const type = { '.ttf': 'font/ttf', '.woff': 'font/woff' }[path.extname(name)];
  if (!type) throw new Error(`single_file.js: no type for the font ${name}`);
  const data = fs.readFileSync(path.join(fontsDir, name)).toString('base64');
  return `url("data:${type};base64,${data}")`;
}, 'the fonts');
// The module as base64 text in the page's own script, in place of the site's streaming fetch of
// morva.wasm: decoded by the browser's own decoder where it has one (Uint8Array.fromBase64) and
// compiled off the main thread while the browser reads the rest of the page (the glue's script,
// the fonts), then handed to the glue through instantiateWasm as on the site. (A data: URL
// through the site's compileStreaming started the game some 25 ms later in Chromium.)
change(/(\n  \/\/[^\n]*)*\n  var morvaWasm = [\s\S]*?;\n(?=  var Module = \{)/, () => `
  // The module, inside this page: compiled while the browser reads the rest of the page.
  var morvaWasmText = '${fs.readFileSync(wasmFile).toString('base64')}';
  var morvaWasm = WebAssembly.compile(Uint8Array.fromBase64 ? Uint8Array.fromBase64(morvaWasmText) :
      Uint8Array.from(atob(morvaWasmText), function(c) { return c.charCodeAt(0); }));
`, 'the streaming fetch of morva.wasm');
const script = fs.readFileSync(scriptFile, 'utf8');
if (/<\/script/i.test(script)) throw new Error('single_file.js: the script holds a closing script tag');
change(/\n  if \(morvaLoads\) \{\n    var morvaScript[\s\S]*?\n  \}\n/, '\n', 'the script element of morva.js');
change(/<\/body>/, () => `<script>${script}</script>\n</body>`, 'the end of the page');
// Outside the glue (which names morva.wasm but, given instantiateWasm, never fetches it).
const own = html.replace(script, '');
if (/['"]morva\.(wasm|js)['"]|url\("fonts\/|['"]fonts\//.test(own)) {
  throw new Error('single_file.js: the page still names a file to fetch');
}
fs.writeFileSync(outFile, html);
