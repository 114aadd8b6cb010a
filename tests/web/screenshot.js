// Takes the README's picture of the browser build: a game at 1024 x 768 in headless Chromium,
// with a soldier trained beside the castle. Usage: node tests/web/screenshot.js OUT.png
'use strict';
const t = require('./support.js');

(async () => {
  const out = process.argv[2] || 'docs/web-screenshot.png';
  const browser = await t.launch();
  try {
    const { page } = await t.openGame(browser);
    const castle = (await t.state(page)).selected;
    await t.uncover(page, castle);
    await t.clickCaption(page, 'Train');
    await t.clickCaption(page, 'Soldier');
    const s = await t.state(page, true);
    const lit = s.pictures.findIndex((p) => p === 111);
    if (lit >= 0) await t.clickTile(page, lit);
    await page.mouse.move(1000, 750);
    await page.screenshot({ path: out });
    console.log(`wrote ${out}`);
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
