// The browser build played in Debian's Firefox ESR, headless, driven over WebDriver BiDi by
// Puppeteer: the layout read from a screenshot, a training, a round, the hidden menu, the end
// question, and the one-file page from file://. Its profile is the test's own, with every
// background service off, so that the browser tries no connection beyond the test's server.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, it } = require('node:test');
const { start } = require('./serve.js');
const t = require('./support.js');

const { TintedCastle } = t;

let browser, server, url;
before(async () => {
  assert.ok(fs.existsSync(path.join(t.dist, 'index.html')), `no site in ${t.dist}: run tools/web.sh build`);
  ({ server, url } = await start(t.dist));
  browser = await t.launchFirefox();
});
after(async () => {
  if (browser) await browser.close();
  server.close();
  server.closeAllConnections();
});

// Opens `address` in a new page, waits for the game; `body` runs with the page, which must
// report no error meanwhile.
async function withGame(body, address = url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  try {
    await page.goto(address);
    await t.waitForGame(page);
    await body(page);
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await page.close();
  }
}

async function playRound(page) {
  await t.clickCaption(page, 'End Turn');
  await t.until(page, () => !Module.morva.describe(false).enabled, null, 'disabled window');
  await t.waitForTurn(page);
  const s = await t.state(page);
  assert.equal(s.panelColour, t.Human);
  assert.equal(s.ended, false);
}

describe('the game in Firefox', () => {
  it('covers the page with 33 x 26 tiles and shows the panel at 8,40 in its colours', () => withGame(async (page) => {
    await t.checkLayout(page);
  }));

  it('trains a soldier: castle selected, Train, Soldier, a lit tile', () => withGame(async (page) => {
    let s = await t.state(page, true);
    assert.equal(s.pictures[s.selected], TintedCastle);
    await t.uncover(page, s.selected);
    await t.clickCaption(page, 'Train');
    await t.clickCaption(page, 'Soldier');
    await t.placeOnLitTile(page);
  }));

  it('plays the opponents\' round and gives the turn back', () => withGame(playRound));

  it('opens the hidden menu from a held key and a right click; "Change Money" takes 500', () => withGame(async (page) => {
    const castle = (await t.state(page)).selected;
    await t.uncover(page, castle);
    await t.openMenu(page, castle);
    const items = await page.evaluate(() => [...document.querySelectorAll('.morva-item')].map((e) => e.textContent));
    assert.deepEqual(items, ['Kill', 'Change Money', 'Upgrade']);
    await page.keyboard.up('a');
    await t.chooseMenu(page, 'Change Money');
    await t.until(page, () => !!document.querySelector('.morva-field'), null, 'input box');
    await page.keyboard.type('500');
    await page.keyboard.press('Enter');
    await t.until(page, () => !Module.morva.dialog, null, 'closed input box');
    const s = await t.state(page);
    assert.match(s.selectedText, /\r\nMoney: 500\r\n/);
    assert.equal(s.keyHeld, 0);
  }));

  it('asks "Morva Query" at the end; Yes starts a new game', () => withGame(async (page) => {
    await t.killEnemyCastles(page);
    const text = (sel) => page.evaluate((q) => document.querySelector(q).textContent, sel);
    assert.equal(await text('.morva-title'), 'Morva Query');
    assert.equal(await text('.morva-prompt'), 'You won! Would you like to play again?');
    await t.clickElement(page, '.morva-button', 'Yes');
    await t.until(page, () => !Module.morva.dialog, null, 'closed question');
    assert.ok((await t.enemyCastles(page)).length >= 3, 'the new game has its opponents');
  }));

  it('plays a round from dist/morva.html opened as file://', () => withGame(async (page) => {
    assert.equal(await page.evaluate(() => location.protocol), 'file:');
    await playRound(page);
  }, pathToFileURL(path.join(t.dist, '..', 'morva.html')).href));
});
