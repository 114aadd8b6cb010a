// Reads tests/support/money_texts.json, the texts a player might type into "Change Money", for
// the page's random player. `node tests/web/money_texts.js` prints them byte for byte, one a
// line in hexadecimal, for the check that every random player reads the same ones.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const file = path.join(__dirname, '..', 'support', 'money_texts.json');

// The bytes of one part of a text (the forms are described in the file's "about").
function partBytes(part, where) {
  const bad = (why) => { throw new Error(`${where}: ${why}`); };
  if (typeof part === 'string') {
    if (part.includes('\0')) bad('a NUL belongs in a "bytes" part');
    return Buffer.from(part, 'utf8');
  }
  const keys = part && typeof part === 'object' && !Array.isArray(part) ? Object.keys(part).sort().join() : '';
  if (keys === 'repeat,times') {
    if (!Number.isInteger(part.times) || part.times < 1 || part.times > 1000000) {
      bad('"times" wants a count from 1 to 1000000');
    }
    return Buffer.from(partBytes(part.repeat, where).toString('latin1').repeat(part.times), 'latin1');
  }
  if (keys === 'bytes') {
    if (!Array.isArray(part.bytes) || !part.bytes.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) {
      bad('"bytes" wants numbers from 0 to 255');
    }
    return Buffer.from(part.bytes);
  }
  return bad('a part is a string, a "repeat" or "bytes"');
}

// The texts of the file as bytes, in order; throws, naming the text, on anything malformed.
function readBytes(json = fs.readFileSync(file, 'utf8')) {
  const texts = [];
  for (const group of JSON.parse(json).groups) {
    for (const t of group.texts) {
      const where = `money texts, text ${texts.length + 1}`;
      texts.push(Buffer.concat((Array.isArray(t) ? t : [t]).map((p) => partBytes(p, where))));
    }
  }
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
