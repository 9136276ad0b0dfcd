// The browser build's screenshots for the README (docs/screenshots/web-*.png): the title and the world
// chooser of a returning player (and the start-up ad before them, the local store's purchase sheet
// after them on the desktop), at a phone's shape (390x844, pixel
// ratio 3, touch) and a desktop's (1280x720), with the ads as a player gets them. Each picture is at
// the page's size in CSS pixels.
//
//   node tests/web/screenshots.mjs BUILD_WEB_DIR OUT_DIR
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { openBrowser, press, query, serve, shown, sleep, storeFile, waitFor } from './page.mjs';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: node tests/web/screenshots.mjs BUILD_WEB_DIR OUT_DIR');
  process.exit(2);
}
const kPlay = 'Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay';
const kChooser = 'Canvas/Menus/WorldChooserMenu';
const kShop = 'Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop';
const kCoinPack = 'Canvas/Menus/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/InnApp1Button';
const kSave = JSON.stringify({
  format: 'griddlehouse-preferences', version: 1,
  entries: [{ key: 'coins', int: 1250 }, { key: 'tutorialPassed', int: 1 }, { key: 'appStartedNumber', int: 3 }],
});
const shapes = [
  { name: 'phone', width: 390, height: 844, scale: 3, touch: true },
  { name: 'desktop', width: 1280, height: 720, scale: 1, touch: false },
];

mkdirSync(outDir, { recursive: true });
const server = await serve(buildDir);
try {
  for (const shape of shapes) {
    const b = await openBrowser(shape);
    try {
      const { page } = b;
      await page.goto(`${server.url}blank`);
      await storeFile(page, '/home/web_user/.local/share/griddlehouse', 'prefs.json', kSave);
      await page.goto(`${server.url}griddlehouse.html?seed=7`);
      // The start-up interstitial comes first (the game is paused under it): its picture, then the
      // Back key closes it once it may close (Escape on the desktop, the browser's back button on the
      // phone).
      const first = await waitFor(page, kPlay, (a) => a.paused || (shown(a) && a.rect[2] > a.rect[0]), 90000,
        `${shape.name}: the start-up ad or the title`);
      if (first.paused) {
        await sleep(3500);
        const ad = join(outDir, `web-${shape.name}-ad.png`);
        await page.screenshot({ path: ad, scale: 'css' });
        console.log(`wrote ${ad}`);
        if (shape.touch) await page.goBack();
        else await page.keyboard.press('Escape');
      }
      await waitFor(page, kPlay, (a) => !a.paused && shown(a) && a.rect[2] > a.rect[0], 30000, `${shape.name}: the title`);
      await sleep(2500);
      const title = join(outDir, `web-${shape.name}-title.png`);
      await page.screenshot({ path: title, scale: 'css' });
      console.log(`wrote ${title}`);
      await press(page, await query(page, kPlay), shape.touch);
      await waitFor(page, kChooser, shown, 15000, `${shape.name}: the world chooser`);
      await sleep(2500);
      const chooser = join(outDir, `web-${shape.name}-chooser.png`);
      await page.screenshot({ path: chooser, scale: 'css' });
      console.log(`wrote ${chooser}`);
      // Back to the title with the browser's back button, then the shop's first coin pack: the local
      // store's purchase sheet (at the desktop's shape: on a tall page the banner covers the title's
      // top row of buttons, the shop's among them).
      if (shape.touch) continue;
      await page.goBack();
      await waitFor(page, kChooser, (a) => a.exists && !a.activeInHierarchy, 10000, `${shape.name}: back to the title`);
      await sleep(1500);
      await press(page, await query(page, kShop), shape.touch);
      await sleep(1500);
      await press(page, await query(page, kCoinPack), shape.touch);
      await sleep(1000);
      const sheet = join(outDir, `web-${shape.name}-purchase.png`);
      await page.screenshot({ path: sheet, scale: 'css' });
      console.log(`wrote ${sheet}`);
    } finally {
      await b.close();
    }
  }
} finally {
  await server.close();
}
