// Reads tests/support/money_texts.txt, the texts a player might type into "Change Money", for
// the page's random player. `node tests/web/money_texts.js` prints them byte for byte, one a
// line in hexadecimal, for the check that every random player reads the same ones.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const file = path.join(__dirname, '..', 'support', 'money_texts.txt');

// The texts of the file as bytes, in order, their escapes resolved (the form is described in
// the file's head); throws, naming the line, on anything malformed.
function readBytes(text = fs.readFileSync(file, 'latin1')) {
  const texts = [];
  text.split('\n').forEach((line, k) => {
    const bad = (why) => { throw new Error(`money texts, line ${k + 1}: ${why}`); };
    if (line === '' || line[0] === '#') return;
    if (line.length < 2 || line[0] !== '"' || line[line.length - 1] !== '"') {
      bad('a text stands between double quotes, alone on its line');
    }
    const s = line.slice(1, -1);
    const out = [];
    for (let i = 0; i < s.length; i++) {
      if (s[i] !== '\\') { out.push(s.charCodeAt(i)); continue; }
      const e = s[++i];
      if (e === '\\') out.push(0x5c);
      else if (e === 't') out.push(0x09);
      else if (e === 'n') out.push(0x0a);
      else if (e === 'r') out.push(0x0d);
      else if (e === 'x') {
        const hex = s.slice(i + 1, i + 3);
        if (!/^[0-9A-Fa-f]{2}$/.test(hex)) bad('\\x wants two hexadecimal digits');
        out.push(parseInt(hex, 16));
        i += 2;
      } else if (e === '{') {
        const m = /^\{([0-9]{1,7})\}/.exec(s.slice(i));
        const n = m ? Number(m[1]) : 0;
        if (n < 1 || n > 1000000) bad('\\{N} wants a count from 1 to 1000000');
        if (!out.length) bad('\\{N} with nothing before it to repeat');
        // The byte before, N - 1 times more.
        for (let r = 1; r < n; r++) out.push(out[out.length - 1]);
        i += m[0].length - 1;
      } else {
        bad(e === undefined ? 'a lone backslash at the end' : `unknown escape \\${e}`);
      }
    }
    texts.push(Buffer.from(out));
  });
  return texts;
}

// The texts as a page takes them: Unicode, bytes that are not UTF-8 as U+FFFD.
function moneyTexts() {
  const utf8 = new TextDecoder('utf-8');
  return readBytes().map((b) => utf8.decode(b));
}

if (require.main === module) {
  for (const b of readBytes()) console.log(b.toString('hex'));
}

module.exports = { readBytes, moneyTexts };
