// The browser build's smoke test in headless Chromium, at a phone's shape (touch) and a desktop's
// (mouse): the game starts from a returning player's save kept in IndexedDB, reaches the title, a press
// on Play (the browser's own touch or mouse event) opens the world chooser, the browser's back button
// goes back to the title, a hidden tab pauses the game and its save lands in IndexedDB. A screenshot of
// each shape is checked not to be blank. Then a promotion server on the page's own site is asked
// through the browser's fetch().
//
//   node tests/web/smoke.mjs BUILD_WEB_DIR [SCREENSHOT_DIR]
//
// Prints one line per check and "smoke: N passed, N failed" at the end; exits 1 on any failure.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  openBrowser, press, pictureStats, query, serve, setHidden, shown, sleep, storedFile, storeFile, waitFor, zipOf,
} from './page.mjs';

const [buildDir, shotDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node tests/web/smoke.mjs BUILD_WEB_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const kSaveFolder = '/home/web_user/.local/share/griddlehouse';
const kPlay = 'Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay';
const kMainMenu = 'Canvas/Menus/MainMenu';
const kChooser = 'Canvas/Menus/WorldChooserMenu';
const kStartMs = 90000;
// A returning player: coins, the tutorial behind them (so Play opens the world chooser), two starts so far.
const kSave = JSON.stringify({
  format: 'griddlehouse-preferences', version: 1,
  entries: [{ key: 'coins', int: 1250 }, { key: 'tutorialPassed', int: 1 }, { key: 'appStartedNumber', int: 2 }],
});

const shapes = [
  { name: 'phone', width: 390, height: 844, scale: 3, touch: true },
  { name: 'desktop', width: 1280, height: 720, scale: 1, touch: false },
];

// The int entries of a stored preference file, by key (null when there is none or it does not parse).
function intsOf(text) {
  try {
    const out = {};
    for (const e of JSON.parse(text).entries) if ('int' in e) out[e.key] = e.int;
    return out;
  } catch {
    return null;
  }
}

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
}

async function runShape(server, shape) {
  const b = await openBrowser(shape);
  try {
    const { page } = b;
    await page.goto(`${server.url}blank`);
    await storeFile(page, kSaveFolder, 'prefs.json', kSave);
    await page.goto(`${server.url}griddlehouse.html?ads=off&seed=7`);
    const play = await waitFor(page, kPlay, (a) => shown(a) && a.rect[2] > a.rect[0], kStartMs,
      `${shape.name}: the title's Play button`);
    check(true, `${shape.name}: the title is up`);
    const [w, h] = play.screen;
    check(w === Math.round(shape.width * shape.scale) && h === Math.round(shape.height * shape.scale),
      `${shape.name}: the game's screen is the page's size times the pixel ratio`, `${w}x${h}`);
    const firstFrame = await page.evaluate(() => window.Module.griddleFirstFrameMs || 0);
    check(firstFrame > 0, `${shape.name}: the first frame was announced`, `${Math.round(firstFrame)} ms`);
    const overlay = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display);
    check(overlay === 'none', `${shape.name}: the loading bar is gone once the game shows`, overlay);
    // The menu's entrance animation settles before a player could press.
    await sleep(1500);
    await press(page, await query(page, kPlay), shape.touch);
    await waitFor(page, kChooser, shown, 15000, `${shape.name}: the world chooser after Play`);
    check(true, `${shape.name}: a ${shape.touch ? 'tap' : 'click'} on Play opens the world chooser`);
    const audio = await page.evaluate(() => {
      const sdl = window.Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    check(audio === 'running', `${shape.name}: the sound runs after the first ${shape.touch ? 'tap' : 'click'}`, audio);
    await sleep(1500);
    const png = await page.screenshot();
    const stats = await pictureStats(page, png);
    // Not one flat colour: a spread of brightness and more than a handful of colours.
    check(stats.stddev > 4 && stats.colours > 16, `${shape.name}: the screenshot is not blank`,
      `brightness spread ${stats.stddev.toFixed(1)}, ${stats.colours} colours`);
    if (shotDir) {
      mkdirSync(shotDir, { recursive: true });
      writeFileSync(join(shotDir, `web-${shape.name}-chooser.png`), png);
    }

    // The back button is the Back key: the chooser closes (after its closing animation) onto the title.
    await page.goBack();
    await waitFor(page, kChooser, (a) => a.exists && !a.activeInHierarchy, 10000, `${shape.name}: the chooser closed by the back button`);
    check(shown(await query(page, kMainMenu)), `${shape.name}: the browser's back button goes back to the title`);

    await setHidden(page, true);
    const hidden = await query(page, kMainMenu);
    await sleep(300);
    const later = await query(page, kMainMenu);
    check(hidden.paused && later.frame === hidden.frame, `${shape.name}: a hidden tab pauses the game`,
      `frames ${hidden.frame} -> ${later.frame}`);
    // The save as IndexedDB holds it: this start counted (the title counts every start), the rest kept.
    let save = null;
    for (let i = 0; i < 50 && !(save && save.appStartedNumber === 3); i++) {
      save = intsOf(await storedFile(page, kSaveFolder, 'prefs.json'));
      await sleep(100);
    }
    check(!!save && save.appStartedNumber === 3 && save.tutorialPassed === 1 && save.coins === 1250,
      `${shape.name}: the save is in IndexedDB with this start counted`, JSON.stringify(save));
    await setHidden(page, false);
    await sleep(300);
    const back = await query(page, kMainMenu);
    check(!back.paused && back.frame > later.frame, `${shape.name}: showing the tab again resumes`);
    // A resized window (a turned phone, a dragged browser edge): the game's screen follows the page.
    const turned = { width: shape.height, height: shape.width };
    await page.setViewportSize(turned);
    const after = await waitFor(page, kMainMenu, (a) => a.screen[0] === Math.round(turned.width * shape.scale)
      && a.screen[1] === Math.round(turned.height * shape.scale), 5000, `${shape.name}: the screen after a resize`);
    check(true, `${shape.name}: the game's screen follows a resized page`, after.screen.join('x'));
    const errors = b.lines.filter((l) => l.startsWith('[error]') || l.startsWith('pageerror'));
    check(errors.length === 0, `${shape.name}: no error in the page's log`, errors.slice(0, 3).join(' | '));
  } catch (e) {
    check(false, `${shape.name}: ${e.message}`);
    console.log(b.lines.slice(-30).join('\n'));
  } finally {
    await b.close();
  }
}

// The promotion's server on the page's own site: the game asks it through the browser's fetch() (the
// connectivity check, the path file, the version, the archive) and takes the archive without a fault.
async function runPromotion(server) {
  const platform = 'Android/Vesmarra/Food/0.1/';
  const apps = ['Server Zero', 'Server One'].map((name, i) => `<AppPromotion appName="${name}" ` +
    `appBundle="com.quillmere.server${i}.play" appIcon="pictures/app${i}.svg" ` +
    `appInterstitialPortrait="pictures/app${i}.svg" appInterstitialLandscape="pictures/app${i}.svg"/>`).join('');
  const picture = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><rect width="64" height="64" fill="#ec5a4a"/></svg>';
  server.routes.set('/ping', { type: 'text/plain', body: 'ok' });
  server.routes.set('/content/CrossPromotionKestrel/New/AssetbundlesPath.xml',
    { type: 'text/xml', body: `<root><path>${server.url}promo/</path></root>` });
  server.routes.set(`/promo/${platform}Version.xml`, { type: 'text/xml', body: '<Version PromotionVersion="2"/>' });
  server.routes.set(`/promo/${platform}crosspromotionsettings`, {
    type: 'application/zip',
    body: zipOf({
      'CrosspromotionData.xml': '<CrosspromotionData promotionActive="On" Platform="Android" AccountGP="Vesmarra" ' +
        `AppCategoryGP="Food"><promotionGP>${apps}</promotionGP></CrosspromotionData>`,
      'pictures/app0.svg': picture, 'pictures/app1.svg': picture,
    }),
  });
  const wanted = ['/ping', '/content/CrossPromotionKestrel/New/AssetbundlesPath.xml', `/promo/${platform}Version.xml`,
    `/promo/${platform}crosspromotionsettings`];
  const b = await openBrowser({ width: 1280, height: 720, scale: 1, touch: false });
  try {
    const from = server.requests.length;
    await b.page.goto(`${server.url}griddlehouse.html?ads=off&promotion-server=${encodeURIComponent(server.url)}` +
      `&promotion-check=${encodeURIComponent(`${server.url}ping`)}`);
    let asked = [];
    for (let i = 0; i < 300 && asked.length < wanted.length; i++) {
      asked = server.requests.slice(from).filter((p) => wanted.includes(p));
      await sleep(100);
    }
    check(JSON.stringify(asked) === JSON.stringify(wanted), 'promotion: the server is asked through fetch(), in order',
      asked.join(' '));
    await sleep(1000);
    const faults = b.lines.filter((l) => l.includes('Crosspromotion') && !l.startsWith('[info]'));
    check(faults.length === 0, 'promotion: the archive arrives whole and is taken', faults.slice(0, 2).join(' | '));
  } catch (e) {
    check(false, `promotion: ${e.message}`);
  } finally {
    await b.close();
  }
}

const server = await serve(buildDir);
try {
  for (const shape of shapes) await runShape(server, shape);
  await runPromotion(server);
} finally {
  await server.close();
}
console.log(`smoke: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
