// The browser build's time to its first frame in headless Chromium: RUNS fresh profiles (an empty
// cache and an empty save each, as a first visit), a 1280x720 page at pixel ratio 1, the time from the
// page's opening (navigation start) to the game's first frame on screen, as the page announces it.
//
//   node tests/web/first-frame.mjs BUILD_WEB_DIR [RUNS]
//
// Prints each run's milliseconds and "median N ms".
import { openBrowser, serve, sleep } from './page.mjs';

const [buildDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const server = await serve(buildDir);
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const b = await openBrowser({ width: 1280, height: 720, scale: 1, touch: false });
    try {
      await b.page.goto(`${server.url}griddlehouse.html?ads=off`);
      let ms = 0;
      for (let t = 0; t < 1200 && !ms; t++) {
        ms = await b.page.evaluate(() => (window.Module && window.Module.griddleFirstFrameMs) || 0);
        if (!ms) await sleep(50);
      }
      if (!ms) throw new Error(`no first frame in 60 s: ${b.lines.slice(-5).join(' | ')}`);
      times.push(ms);
      // When the last byte of the WebAssembly and of the data had arrived, for where the time goes.
      const arrived = await b.page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
        .filter((e) => /griddlehouse\.(wasm|data)$/.test(e.name))
        .map((e) => [e.name.split('.').pop(), Math.round(e.responseEnd)])));
      console.log(`run ${i + 1}: ${Math.round(ms)} ms (wasm in at ${arrived.wasm} ms, data in at ${arrived.data} ms)`);
    } finally {
      await b.close();
    }
  }
} finally {
  await server.close();
}
times.sort((a, b) => a - b);
console.log(`median ${Math.round(times[Math.floor((times.length - 1) / 2)])} ms`);
