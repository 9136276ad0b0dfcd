// What the browser tests share: a static server for the build on 127.0.0.1, the machine's Chromium
// through playwright-core (no browser is ever downloaded), the game's read-only test hook
// (Module.griddle.query, src/app/BrowserRun.h) and a few looks at the page.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

// Serves `root` on 127.0.0.1 at a free port; /blank is an empty page of the same origin (for storage
// set-up before the game's page opens); `routes` maps further paths to { type, body } answers (set
// while serving through the returned object). Resolves to { url, close, routes, requests }, requests
// being every path asked for, in order.
export function serve(root) {
  const base = resolve(root);
  const routes = new Map();
  const requests = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(path);
    if (routes.has(path)) {
      const r = routes.get(path);
      res.writeHead(200, { 'Content-Type': r.type, 'Cache-Control': 'no-store' });
      res.end(r.body);
      return;
    }
    if (path === '/blank') {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end('<!doctype html><title>blank</title>');
      return;
    }
    const file = normalize(join(base, path === '/' ? 'griddlehouse.html' : path));
    if (!file.startsWith(base + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => {
    ok({ url: `http://127.0.0.1:${server.address().port}/`, routes, requests,
      close: () => new Promise((done) => server.close(done)) });
  }));
}

// The machine's Chromium: GH_CHROMIUM, else the first of chromium / chromium-browser on PATH.
export function chromiumPath() {
  if (process.env.GH_CHROMIUM) return process.env.GH_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', 'command -v "$1"', 'sh', name], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no Chromium found (install the chromium package, or set GH_CHROMIUM)');
}

// A fresh browser with its own empty profile. `shape`: { width, height, scale, touch }.
export async function openBrowser(shape) {
  const profile = mkdtempSync(join(tmpdir(), 'gh-web-profile-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args,
    viewport: { width: shape.width, height: shape.height }, deviceScaleFactor: shape.scale || 1,
    hasTouch: !!shape.touch, isMobile: !!shape.touch,
  });
  const page = context.pages()[0] || await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  return {
    context, page, lines,
    close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); },
  };
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The game's answer for a driver path (null until the game has started).
export async function query(page, path) {
  return page.evaluate((p) => (window.Module && window.Module.griddle && window.Module.griddle.query)
    ? window.Module.griddle.query(p) : null, path);
}

// Waits until `test(answer)` holds for the path; throws with the last answer after `ms`.
export async function waitFor(page, path, test, ms, what) {
  const end = Date.now() + ms;
  let last = null;
  for (;;) {
    last = await query(page, path);
    if (last && test(last)) return last;
    if (Date.now() > end) throw new Error(`${what}: not reached in ${ms / 1000} s (last answer ${JSON.stringify(last)})`);
    await sleep(100);
  }
}

export const shown = (a) => a.exists && a.activeInHierarchy;

// Presses the middle of an object's rectangle with the browser's own mouse (or a touch on a touch
// page). The game's pixels run from the bottom-left corner; the page's from the top-left, in CSS pixels.
export async function press(page, answer, touch) {
  const [x0, y0, x1, y1] = answer.rect;
  const [w, h] = answer.screen;
  const view = page.viewportSize();
  const x = ((x0 + x1) / 2) * (view.width / w);
  const y = (h - (y0 + y1) / 2) * (view.height / h);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// Brightness spread and colour count of a PNG, measured by the browser's own decoder.
export async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth; c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0, sq = 0;
    const colours = new Set();
    const n = d.length / 4;
    for (let i = 0; i < d.length; i += 4) {
      const y = 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
      sum += y; sq += y * y;
      colours.add(((d[i] >> 3) << 10) | ((d[i + 1] >> 3) << 5) | (d[i + 2] >> 3));
    }
    const mean = sum / n;
    return { width: c.width, height: c.height, stddev: Math.sqrt(Math.max(0, sq / n - mean * mean)), colours: colours.size };
  }, png.toString('base64'));
}

// The save file as the page's IndexedDB holds it (IDBFS's layout), or null.
export async function storedFile(page, folder, name) {
  return page.evaluate(([db, key]) => new Promise((ok) => {
    const open = indexedDB.open(db);
    open.onerror = () => ok(null);
    open.onsuccess = () => {
      const d = open.result;
      if (!d.objectStoreNames.contains('FILE_DATA')) { d.close(); ok(null); return; }
      const get = d.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => { d.close(); ok(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null); };
      get.onerror = () => { d.close(); ok(null); };
    };
  }), [folder, `${folder}/${name}`]);
}

// Writes a save file into the page's IndexedDB as IDBFS keeps it, before the game's page opens (the
// page must be of the game's origin).
export async function storeFile(page, folder, name, text) {
  return page.evaluate(([db, key, body]) => new Promise((ok, fail) => {
    const open = indexedDB.open(db, 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => fail(new Error('cannot open IndexedDB'));
    open.onsuccess = () => {
      const d = open.result;
      const t = d.transaction('FILE_DATA', 'readwrite');
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(body) }, key);
      t.oncomplete = () => { d.close(); ok(); };
      t.onerror = () => fail(new Error('cannot write IndexedDB'));
    };
  }), [folder, `${folder}/${name}`, text]);
}

// The page's hidden state as a switched tab would set it, announced the way the browser does.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A zip archive of { name: text } entries, stored without compression (as any zip reader reads them).
export function zipOf(entries) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const locals = [], centrals = [];
  let offset = 0;
  for (const [name, text] of Object.entries(entries)) {
    const nameBuf = Buffer.from(name, 'utf8'), data = Buffer.from(text, 'utf8'), crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4); local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18); local.writeUInt32LE(data.length, 22); local.writeUInt16LE(nameBuf.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
    central.writeUInt32LE(crc, 16); central.writeUInt32LE(data.length, 20); central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBuf.length, 28); central.writeUInt32LE(offset, 42);
    locals.push(local, nameBuf, data);
    centrals.push(central, nameBuf);
    offset += local.length + nameBuf.length + data.length;
  }
  const dir = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(centrals.length / 2, 8); end.writeUInt16LE(centrals.length / 2, 10);
  end.writeUInt32LE(dir.length, 12); end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, dir, end]);
}
