// Figures of the browser game in headless Chromium on a phone-sized viewport, against the
// service on loopback (bench/web/run starts it): load to first frame beside a blank page
// that draws one line of text, the transfer size, the tab's idle CPU on the menu, and the
// cost of a round's frame. Prints one line per figure.
//
//   node web_bench.mjs <port> <play folder> [runs] [idle seconds]

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { chromium } = await import(path.join(root, 'tests/web/node_modules/playwright-core/index.mjs'));
const [port, playDir, runsArg, idleArg] = process.argv.slice(2);
const runs = Number(runsArg || 10);
const idleSeconds = Number(idleArg || 10);
const base = `http://127.0.0.1:${port}`;

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, name);
    if (fs.existsSync(p)) return p;
  }
  return null;
}
const executablePath = process.env.LEXIMBA_CHROMIUM || findOnPath('chromium') || findOnPath('chromium-browser');
if (!executablePath) throw new Error('bench: no Chromium on PATH');
const browser = await chromium.launch({
  executablePath, headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// A fresh context each time: nothing cached, nothing stored.
async function firstFrame(url, route) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  if (route) await page.route(route.pattern, route.handler);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('leximba-first-frame').length > 0, null,
    { timeout: 30000 });
  const figures = await page.evaluate(() => {
    const mark = performance.getEntriesByName('leximba-first-frame')[0].startTime;
    const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
    let transferred = 0;
    for (const e of entries) transferred += e.transferSize || 0;
    return { mark, transferred };
  });
  await context.close();
  return figures;
}

const floorRoute = {
  pattern: '**/bench-floor/**',
  handler: (r) => r.fulfill({ status: 200, contentType: 'text/html', body: fs.readFileSync(path.join(here, 'floor.html')) }),
};
const game = [], floor = [];
let transferred = 0;
await firstFrame(`${base}/play/`);  // warm-up of the browser itself
for (let i = 0; i < runs; ++i) {
  const g = await firstFrame(`${base}/play/`);
  game.push(g.mark);
  transferred = g.transferred;
  floor.push((await firstFrame(`${base}/bench-floor/`, floorRoute)).mark);
}
console.log(`load to first frame: game ${median(game).toFixed(0)} ms, blank page with one text ${median(floor).toFixed(0)} ms (medians of ${runs}, from navigation start, loopback)`);

// What the page fetches, as sent (gzip where the service has the build's compressed copy).
const files = ['index.html', 'leximba.js', 'leximba.wasm', 'fonts/Roboto-Bold.ttf', 'fonts/Roboto-Black.ttf'];
let raw = 0, gz = 0;
for (const f of files) {
  const bytes = fs.readFileSync(path.join(playDir, f));
  raw += bytes.length;
  const copy = path.join(playDir, f + '.gz');
  gz += fs.existsSync(copy) ? fs.statSync(copy).size : zlib.gzipSync(bytes, { level: 9 }).length;
}
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log(`transfer: ${kb(transferred)} over the wire for the first load (headers included); files ${kb(raw)}, gzip ${kb(gz)} (page, script, module, two faces)`);

// The tab on the main menu, left alone: the main thread's busy time.
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${base}/play/`);
  await page.waitForFunction(() => performance.getEntriesByName('leximba-first-frame').length > 0);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  await page.waitForTimeout(3000);  // the intro's animations have ended
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const get = (n) => metrics.find((m) => m.name === n).value;
    return { task: get('TaskDuration'), time: get('Timestamp') };
  };
  const a = await metric();
  await page.waitForTimeout(idleSeconds * 1000);
  const b = await metric();
  console.log(`idle on the menu: ${(100 * (b.task - a.task) / (b.time - a.time)).toFixed(2)} % of a core (the page's main-thread task time over ${idleSeconds} s)`);

  // A round on screen: one frame drawn whole (its update and every node drawn), timed in
  // the page over many frames.
  const node = async (suffix) => {
    for (let i = 0; i < 200; ++i) {
      const n = await page.evaluate((s) => window.leximba.nodes().find((x) => x.path.endsWith(s)), suffix);
      if (n) return n;
      await page.waitForTimeout(50);
    }
    throw new Error(`bench: ${suffix} did not show`);
  };
  const tap = async (suffix) => {
    await page.waitForTimeout(600);
    const n = await node(suffix);
    await page.touchscreen.tap(n.x + n.w / 2, n.y + n.h / 2);
  };
  await tap('menu/mcUpdate/btnClose');
  await tap('menu/g1');
  await tap('articles/menu/b1');
  await tap('articles/howto/btnStart');
  await node('articles/game/holder');
  await page.waitForTimeout(800);
  // Each frame at the display's pace (requestAnimationFrame), the whole picture marked as
  // changed first; the time of the game's step (update and the canvas calls) within it, and
  // the page's main-thread task time over all the frames.
  const before = await metric();
  const costs = await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('stage');
    const out = [];
    const frame = () => {
      const t0 = performance.now();
      Module._lxw_resized(canvas.width, canvas.height);
      Module._lxw_step();
      out.push(performance.now() - t0);
      if (out.length < 300) requestAnimationFrame(frame);
      else resolve(out);
    };
    requestAnimationFrame(frame);
  }));
  const afterFrames = await metric();
  const sorted = [...costs].sort((x, y) => x - y);
  const perFrame = (1000 * (afterFrames.task - before.task)) / costs.length;
  console.log(`a round's frame, drawn whole: step median ${median(costs).toFixed(2)} ms, p99 ${sorted[Math.floor(sorted.length * 0.99)].toFixed(2)} ms; main-thread task time ${perFrame.toFixed(2)} ms a frame (${costs.length} frames, canvas ${await page.evaluate(() => document.getElementById('stage').width + ' x ' + document.getElementById('stage').height)} pixels)`);
  await context.close();
}

await browser.close();
