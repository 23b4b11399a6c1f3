// The browser game on a phone-sized, touch-screen Chromium against the real service on
// loopback: a round of articles played by taps from the main menu to the results, the score
// sent and read back on the board, the best and the overall score still there after a
// reload, an unreadable store kept aside, a second tab of the game kept from writing until
// the first has gone, and the menu, a round and the board looking like the desktop's
// pictures of them.
//
// Needs: the browser build (build/web-test/play), the service and the gallery of the
// default build, Chromium (on PATH, or LEXIMBA_CHROMIUM) and playwright-core (npm ci here).
// Anything missing fails the test with what to do; nothing is skipped.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webBuild = process.env.LEXIMBA_WEB_BUILD || path.join(root, 'build/web-test');
const webRoot = path.join(webBuild, 'play');
const layoutCheck = path.join(webBuild, 'layout-check');
const layoutLinesBinary = process.env.LEXIMBA_LAYOUT_LINES_BIN || path.join(root, 'build/default/tests/web/layout_lines');
const serviceBinary = process.env.LEXIMBA_LEADERBOARD_BIN || path.join(root, 'build/default/server/leximba-leaderboard');
const galleryBinary = process.env.LEXIMBA_GALLERY_BIN || path.join(root, 'build/default/tools/gallery');

// A phone: 390 x 844 CSS pixels at two device pixels each, touch only. The game's 390 x 667
// stage fills its width, bars above and below.
const phone = { width: 390, height: 844, scale: 2 };
const stageTop = (phone.height - 667) / 2;
// How far a picture may stand from the desktop's, as the mean difference of its channels
// (0 to 1) at a tenth of its size: the same scene drawn by two renderers stays well within
// it; a screen drawn without its text, in the wrong place or the wrong colours does not.
const tolerance = 0.04;

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  return null;
}

function need(condition, what) {
  if (!condition) throw new Error(`the browser test cannot run: ${what}`);
}

let tmp, service, port, browser, playwright, pictures;

before(async () => {
  need(fs.existsSync(path.join(webRoot, 'leximba.wasm')), `no browser build in ${webRoot} (scripts/build web-test)`);
  need(fs.existsSync(serviceBinary), `no service at ${serviceBinary} (scripts/build default)`);
  need(fs.existsSync(galleryBinary), `no gallery at ${galleryBinary} (scripts/build default)`);
  need(fs.existsSync(path.join(layoutCheck, 'layout_lines.wasm')), `no layout check in ${layoutCheck} (scripts/build web-test)`);
  need(fs.existsSync(layoutLinesBinary), `no layout_lines at ${layoutLinesBinary} (scripts/build default)`);
  const chromiumPath = process.env.LEXIMBA_CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
  need(chromiumPath, 'no Chromium on PATH (apt-get install chromium, or set LEXIMBA_CHROMIUM)');
  try {
    playwright = await import('playwright-core');
  } catch (err) {
    need(false, `playwright-core is not installed (npm ci in tests/web): ${err.message}`);
  }

  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'leximba-web-'));
  // The desktop's pictures of the same scenes.
  pictures = path.join(tmp, 'gallery');
  execFileSync(galleryBinary, [pictures, 'shell_menu_first_launch', 'round_sentence', 'leaderboard_results_rows',
    'already_running'],
    { stdio: ['ignore', 'ignore', 'inherit'] });

  service = spawn(serviceBinary, ['--database', path.join(tmp, 'board.db'), '--port', '0', '--print-port',
    '--send-rate', '0', '--web-root', webRoot], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  service.stderr.on('data', (d) => { log += d; });
  port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`the service did not start: ${log}`)), 10000);
    service.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(\d+)\n/);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    service.on('exit', (code) => reject(new Error(`the service ended (${code}): ${log}`)));
  });

  browser = await playwright.chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (service) service.kill('SIGTERM');
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// ---- driving the game by its controls' instance names

// Every shown named node, its path given from the first name a test uses (the shell's own
// name and the holders above a topic left out), as the headless tests find them.
async function nodes(page) {
  const all = await page.evaluate(() => (window.leximba ? window.leximba.nodes() : []));
  const starts = ['menu/', 'articles/', 'leaderboardMain/', 'alreadyRunning/'];
  return all.map((n) => {
    let from = -1;
    for (const s of starts) {
      const i = n.path === s.slice(0, -1) ? 0 : n.path.indexOf(s);
      if ((i === 0 || (i > 0 && n.path[i - 1] === '/')) && (from < 0 || i < from)) from = i;
    }
    return from < 0 ? n : { ...n, path: n.path.slice(from) };
  });
}

async function waitForNode(page, pathName, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = (await nodes(page)).find((n) => n.path === pathName);
    if (found) return found;
    if (Date.now() > end) {
      const shown = (await nodes(page)).map((n) => n.path).filter((p) => p.split('/').length <= 4);
      throw new Error(`${pathName} did not show; shown: ${shown.join(', ')}`);
    }
    await page.waitForTimeout(50);
  }
}

// Taps a control once it stands still (not sliding in) and a little after the last tap, as
// a player does: a second tap within the game's double-tap burst would go to nothing.
let lastTap = 0;
async function tap(page, pathName) {
  let n = await waitForNode(page, pathName);
  for (let still = 0; still < 2;) {
    await page.waitForTimeout(80);
    const m = await waitForNode(page, pathName);
    still = m.x === n.x && m.y === n.y && m.w === n.w && m.h === n.h ? still + 1 : 0;
    n = m;
  }
  const wait = lastTap + 350 - Date.now();
  if (wait > 0) await page.waitForTimeout(wait);
  await page.touchscreen.tap(n.x + n.w / 2, n.y + n.h / 2);
  lastTap = Date.now();
  return n;
}

async function textOf(page, pathName) {
  return (await waitForNode(page, pathName)).text;
}

// The picture of the stage (without the bars), as PNG bytes.
async function stageShot(page) {
  return page.screenshot({ clip: { x: 0, y: stageTop, width: 390, height: 667 } });
}

// The mean difference of two pictures' channels, each brought down to a tenth of the stage.
async function difference(page, a, b) {
  return page.evaluate(async ([pa, pb]) => {
    const load = (b64) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = 'data:image/png;base64,' + b64;
    });
    const pixels = async (b64) => {
      const img = await load(b64);
      const c = document.createElement('canvas');
      c.width = 39;
      c.height = 67;
      const ctx = c.getContext('2d');
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(img, 0, 0, 39, 67);
      return ctx.getImageData(0, 0, 39, 67).data;
    };
    const [x, y] = [await pixels(pa), await pixels(pb)];
    let sum = 0, count = 0;
    for (let i = 0; i < x.length; i += 4) {
      for (let k = 0; k < 3; ++k) sum += Math.abs(x[i + k] - y[i + k]);
      count += 3;
    }
    return sum / count / 255;
  }, [a.toString('base64'), b.toString('base64')]);
}

async function looksLikeDesktop(page, shot, scene) {
  const desktop = fs.readFileSync(path.join(pictures, `${scene}.png`));
  fs.writeFileSync(path.join(tmp, `web_${scene}.png`), shot);
  if (process.env.LEXIMBA_WEB_SHOTS) fs.copyFileSync(path.join(tmp, `web_${scene}.png`),
    path.join(process.env.LEXIMBA_WEB_SHOTS, `web_${scene}.png`));
  const d = await difference(page, shot, desktop);
  console.log(`${scene}: ${d.toFixed(4)} from the desktop's picture`);
  assert.ok(d < tolerance, `${scene}: the browser's picture stands ${d.toFixed(3)} from the desktop's`);
  return d;
}

// The canvas keeps its pixels and each frame draws again only what changed in it: the
// picture it holds must be the one a full draw of the same frame makes. The canvas smooths
// a shape cut by a region's edge a step or two differently at a few pixels, so a few
// channels in a hundred thousand may stand off a little; a step left out or drawn where it
// no longer is leaves hundreds of pixels off by far more.
async function keptMatchesFull(page, when) {
  const check = await page.evaluate(() => window.leximba.checkFrame(2));
  const what = `${when}: the kept picture differs from a full draw in ${check.differ} of ${check.channels} ` +
    `channels (by up to ${check.most}, the first at canvas pixel ${check.first})`;
  assert.ok(check.differ <= check.channels / 100000, what);
  assert.ok(check.most <= 48, what);
}

async function newPhone() {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.scale,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  return { context, page, problems };
}

// Plays the round of articles begun on `page` to its results: tiles are tapped in turn
// until the round is over (a right one goes into its gap, a wrong one stays where it is
// and the next is tried); `afterTap` runs after each tap with the tap's number. The score.
async function playArticles(page, afterTap = async () => {}) {
  let turn = 0;
  const end = Date.now() + 120000;
  for (;;) {
    assert.ok(Date.now() < end, 'the round did not end');
    const shown = await nodes(page);
    if (shown.some((n) => n.path === 'articles/over/tf_score')) break;
    const tiles = shown.filter((n) => /^articles\/game\/holder\/[^/]+$/.test(n.path) && n.w > 0);
    if (tiles.length) {
      const t = tiles[turn++ % tiles.length];
      await page.touchscreen.tap(t.x + t.w / 2, t.y + t.h / 2);
    }
    await page.waitForTimeout(120);
    await afterTap(turn);
  }
  return Number(await textOf(page, 'articles/over/tf_score'));
}

// What the game keeps in the page's storage: the stores and their journal.
async function storedGame(page) {
  return page.evaluate(() => {
    const out = {};
    for (const k of Object.keys(localStorage)) if (k.startsWith('leximba/')) out[k] = localStorage.getItem(k);
    return out;
  });
}

// The page going to the background and coming back, then being left: each flushes what the
// game holds. `lock`, put in the storage first: another tab's heartbeat ({ by, ageMs }), or
// none at all (null).
async function hideAndLeave(page, lock = undefined) {
  await page.evaluate((lock) => {
    if (lock === null) localStorage.removeItem('leximba.lock');
    else if (lock) localStorage.setItem('leximba.lock', `${lock.by} ${Date.now() - (lock.ageMs || 0)}`);
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
  }, lock);
}

// A second tab of the game on the same origin: it says the game is already running (the
// desktop's notice), writes nothing while the first plays, and takes over once the first
// has closed. `profileBy`: how the pages keep the profile apart.
async function secondTab(context, first, profileBy) {
  const base = `http://127.0.0.1:${port}/play/`;
  const second = await context.newPage();
  const problems = [];
  second.on('pageerror', (e) => problems.push(e.message));
  const before = await storedGame(first);
  await second.goto(base);
  assert.equal(await textOf(second, 'alreadyRunning/mcRunning/tf_title'), 'ALREADY RUNNING');
  assert.match(await textOf(second, 'alreadyRunning/mcRunning/tf_body'), /^LEXIMBA IS ALREADY OPEN ON THIS DEVICE\./);
  assert.ok(!(await nodes(second)).some((n) => n.path.startsWith('menu/')), 'no game behind the notice');
  await second.waitForTimeout(600);  // the notice has come in
  await looksLikeDesktop(second, await stageShot(second), 'already_running');
  assert.deepEqual(await second.evaluate(() => window.leximba.profile()), { state: 'elsewhere', by: profileBy });
  await hideAndLeave(second);
  assert.deepEqual(await storedGame(first), before, 'the second tab wrote nothing');
  return { second, problems };
}

// After the first tab closed: the second holds the profile and shows the game, with what
// the first had stored.
async function tookOver(second, overall) {
  await waitForNode(second, 'menu/tf_overall');
  assert.equal(await textOf(second, 'menu/tf_overall'), `OVERALL: ${overall}`);
  assert.equal((await second.evaluate(() => window.leximba.profile())).state, 'held');
  assert.ok(!(await nodes(second)).some((n) => n.path.startsWith('alreadyRunning/')), 'the notice has gone');
}

// ---- the tests

test('a round of articles by taps, its score on the board, and the stores kept across a reload', async () => {
  const { context, page, problems } = await newPhone();
  const base = `http://127.0.0.1:${port}/play/`;
  await page.goto(base);

  // The first launch: the notice over the main menu.
  await waitForNode(page, 'menu/mcUpdate/btnClose');
  await page.waitForTimeout(600);  // the intro's fades have ended
  await looksLikeDesktop(page, await stageShot(page), 'shell_menu_first_launch');
  await keptMatchesFull(page, 'the menu with its notice');
  await tap(page, 'menu/mcUpdate/btnClose');
  await keptMatchesFull(page, 'the notice just closed');
  await page.waitForTimeout(500);
  await keptMatchesFull(page, 'the menu after the notice');
  // The first touch opened the audio output and made every effect.
  const sound = await page.evaluate(() => window.leximba.sound());
  assert.equal(sound.state, 'running');
  assert.ok(sound.effects >= 5, `effects made: ${sound.effects}`);

  await tap(page, 'menu/g1');
  await tap(page, 'articles/menu/b1');
  await tap(page, 'articles/howto/btnStart');
  await waitForNode(page, 'articles/game/holder');
  await page.waitForTimeout(400);
  await looksLikeDesktop(page, await stageShot(page), 'round_sentence');
  await keptMatchesFull(page, 'a round begun');
  await page.waitForTimeout(1100);
  await keptMatchesFull(page, "the round's countdown a second on");

  await playArticles(page, async (turn) => {
    if (turn === 1 || turn === 2) await keptMatchesFull(page, `answer ${turn}`);
  });
  // The frames between were drawn by their changed regions, not in full.
  const redraws = await page.evaluate(() => window.leximba.redraws());
  assert.ok(redraws.regions > 0, `frames drawn by regions: ${JSON.stringify(redraws)}`);
  // A new size clears the canvas: the frame after it is drawn in full.
  await page.setViewportSize({ width: 360, height: 780 });
  await page.waitForTimeout(300);
  await keptMatchesFull(page, 'the page made smaller');
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await page.waitForTimeout(300);
  await keptMatchesFull(page, 'the page at its size again');
  const played = await page.evaluate(() => window.leximba.sound());
  assert.ok(played.played >= 5, `the round played its sounds: ${JSON.stringify(played)}`);
  const score = Number(await textOf(page, 'articles/over/tf_score'));
  assert.ok(Number.isInteger(score) && score > 0, `a score on the results screen: ${score}`);

  // Sent to the board and read back on its list.
  await tap(page, 'articles/over/btnSubmit');
  // The name typed on the device's keyboard (the page's typing field has the focus).
  await waitForNode(page, 'leaderboardMain/submit/tf_name');
  await page.waitForTimeout(400);
  for (let i = 0; i < 5; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('Web21');
  assert.equal(await textOf(page, 'leaderboardMain/submit/tf_name'), 'Web21');
  await tap(page, 'leaderboardMain/submit/btnSubmit');
  const consent = (await nodes(page)).find((n) => n.path === 'leaderboardMain/submit/consent/btnYes');
  if (consent) await tap(page, 'leaderboardMain/submit/consent/btnYes');
  const rowEnd = Date.now() + 15000;
  let row;
  while (!row) {
    assert.ok(Date.now() < rowEnd, 'the score did not show on the board');
    const shown = await nodes(page);
    row = shown.find((n) => /^leaderboardMain\/results\/mcList\/holder\/[^/]+\/tf_score$/.test(n.path) &&
      n.text === String(score));
    if (!row) await page.waitForTimeout(100);
  }
  const nick = (await nodes(page)).find((n) => n.path === row.path.replace(/tf_score$/, 'tf_nick'));
  assert.equal(nick && nick.text, 'WEB21');
  await page.waitForTimeout(400);  // the panel has slid in
  await looksLikeDesktop(page, await stageShot(page), 'leaderboard_results_rows');

  // The stores are in localStorage under the desktop's file names, as JSON.
  const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('leximba/')));
  assert.ok(stored.length > 0, 'the stores are written');
  for (const key of stored) {
    assert.match(key, /^leximba\/[A-Za-z0-9_-]+\.json$/);
    JSON.parse(await page.evaluate((k) => localStorage.getItem(k), key));
  }

  // A reload finds the overall score and the topic's best.
  await page.reload();
  await waitForNode(page, 'menu/tf_overall');
  assert.equal(await textOf(page, 'menu/tf_overall'), `OVERALL: ${score}`);
  const notice = (await nodes(page)).find((n) => n.path === 'menu/mcUpdate/btnClose');
  const onScreen = (n) => n && n.x + n.w > 0 && n.x < phone.width && n.y + n.h > 0 && n.y < phone.height;
  assert.ok(!onScreen(notice), 'the notice shows at the first launch only');
  await tap(page, 'menu/g1');
  await waitForNode(page, 'articles/menu/b1');
  const texts = (await nodes(page)).filter((n) => n.path.startsWith('articles/menu/')).map((n) => n.text);
  assert.ok(texts.some((t) => t.includes(String(score))), `the best ${score} on the topic's menu: ${texts.join(' | ')}`);

  assert.deepEqual(problems, []);
  await context.close();
});

test('a second tab of the game says it is already running, writes nothing while the first plays, and takes over', async () => {
  const { context, page: first, problems } = await newPhone();
  await first.goto(`http://127.0.0.1:${port}/play/`);
  await tap(first, 'menu/mcUpdate/btnClose');
  await tap(first, 'menu/g1');
  await tap(first, 'articles/menu/b1');

  // A tab whose notice is closed leaves, and asks the tab that plays to come forward.
  await first.evaluate(() => {
    window.asked = [];
    new BroadcastChannel('leximba').onmessage = (e) => window.asked.push(e.data);
  });
  const leaving = await context.newPage();
  await leaving.goto(`http://127.0.0.1:${port}/play/`);
  await tap(leaving, 'alreadyRunning/mcRunning/btnOk');
  await leaving.waitForURL((u) => !/\/play\/$/.test(u.href), { timeout: 5000 });
  await first.waitForFunction(() => window.asked.length > 0, null, { timeout: 5000 });
  assert.deepEqual(await first.evaluate(() => window.asked), ['forward']);

  const { second, problems: secondProblems } = await secondTab(context, first, 'lock');

  // The first plays a round; the second, flushing meanwhile, keeps off what it writes.
  await tap(first, 'articles/howto/btnStart');
  const score = await playArticles(first);
  assert.ok(score > 0, `a score: ${score}`);
  await hideAndLeave(first);
  const played = await storedGame(first);
  assert.ok(Object.values(played).some((v) => v.includes(String(score))), 'the score is stored');
  await hideAndLeave(second);
  assert.deepEqual(await storedGame(first), played, 'the second tab wrote nothing');

  await first.close();
  await tookOver(second, score);
  // The game it became writes: the sound turned off is kept.
  await tap(second, 'menu/btnMenu/btnClose');
  await tap(second, 'menu/btnMenu/btnMute');
  await hideAndLeave(second);
  const muted = Object.entries(await storedGame(second)).filter(([, v]) => JSON.parse(v).mute === 1);
  assert.ok(muted.length > 0, 'the tab that took over writes');
  assert.deepEqual([...problems, ...secondProblems], []);
  await context.close();
});

test('without Web Locks a heartbeat in the storage keeps a second tab from writing until the first closes', async () => {
  const { context, page: first, problems } = await newPhone();
  await context.addInitScript(() => { delete Navigator.prototype.locks; });
  await first.goto(`http://127.0.0.1:${port}/play/`);
  await tap(first, 'menu/mcUpdate/btnClose');
  const { second, problems: secondProblems } = await secondTab(context, first, 'heartbeat');
  await first.close({ runBeforeUnload: true });
  await tookOver(second, 0);

  // A tab frozen in the background past the heartbeat's timeout finds, when it runs again,
  // that another tab took the profile: it writes nothing more and waits in its turn.
  const kept = await storedGame(second);
  await tap(second, 'menu/btnMenu/btnClose');
  await tap(second, 'menu/btnMenu/btnMute');  // kept at the next flush
  const reloaded = second.waitForEvent('load');
  await hideAndLeave(second, { by: 'elsewhere' });
  await reloaded;
  await waitForNode(second, 'alreadyRunning/mcRunning/tf_title');
  assert.deepEqual(await storedGame(second), kept, 'the tab that lost the profile wrote nothing');

  // Nor when the tab that took it has since gone quiet, or closed: that tab may have written
  // meanwhile, so only the page's own heartbeat, however old, leaves the profile its own.
  for (const [what, lock] of [['gone quiet', { by: 'elsewhere', ageMs: 9000 }], ['closed', null]]) {
    await second.evaluate(() => localStorage.removeItem('leximba.lock'));  // the other tab goes
    await waitForNode(second, 'menu/tf_overall');
    await tap(second, 'menu/btnMenu/btnClose');
    await tap(second, 'menu/btnMenu/btnMute');
    const again = second.waitForEvent('load', { timeout: 5000 }).then(() => true, () => false);
    await hideAndLeave(second, lock);
    assert.ok(await again, `the page starts again once the tab that took the profile has ${what}`);
    const muted = Object.values(await storedGame(second)).filter((v) => JSON.parse(v).mute === 1);
    assert.deepEqual(muted, [], `nothing written over what the tab that has ${what} wrote`);
  }
  assert.deepEqual([...problems, ...secondProblems], []);
  await context.close();
});

test('an unreadable store is kept aside and the game starts afresh', async () => {
  const { context, page, problems } = await newPhone();
  await page.goto(`http://127.0.0.1:${port}/play/`);
  await waitForNode(page, 'menu/mcUpdate/btnClose');
  const keys = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('leximba/')));
  assert.ok(keys.length > 0);
  const key = keys[0];
  await page.evaluate((k) => localStorage.setItem(k, '{"total": 12, broken'), key);
  await page.reload();
  await waitForNode(page, 'menu/tf_overall');
  const after = await page.evaluate(() => {
    const out = {};
    for (const k of Object.keys(localStorage)) out[k] = localStorage.getItem(k);
    return out;
  });
  const aside = Object.keys(after).filter((k) => k.startsWith(key.replace(/\.json$/, '.unreadable-')));
  assert.equal(aside.length, 1, `kept aside: ${Object.keys(after).join(', ')}`);
  assert.equal(after[aside[0]], '{"total": 12, broken');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a commit the page left in its journal is completed before the game reads its stores', async () => {
  const { context, page, problems } = await newPhone();
  await page.goto(`http://127.0.0.1:${port}/play/`);
  await waitForNode(page, 'menu/mcUpdate/btnClose');
  const keys = await page.evaluate(() => Object.keys(localStorage).filter((k) => /^leximba\/[^.]+\.json$/.test(k)));
  assert.ok(keys.length > 0);
  const key = keys[0];
  const name = key.slice('leximba/'.length, -'.json'.length);
  const committed = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), key));
  committed.journalProbe = 7;
  await page.evaluate(
    ([n, v]) => localStorage.setItem('leximba/stores.journal', JSON.stringify({ stores: { [n]: v } })),
    [name, JSON.stringify(committed)],
  );
  await page.reload();
  await waitForNode(page, 'menu/tf_overall');
  const [journal, value] = await page.evaluate(
    (k) => [localStorage.getItem('leximba/stores.journal'), localStorage.getItem(k)],
    key,
  );
  assert.equal(journal, null);
  assert.equal(JSON.parse(value).journalProbe, 7);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a page without WebAssembly says so in plain words', async () => {
  const { context, page } = await newPhone();
  await page.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(`http://127.0.0.1:${port}/play/`);
  const note = page.locator('#unsupported');
  await note.waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await note.innerText(), /cannot run in this browser/);
  await context.close();
});

test('every bank sentence breaks into the same lines as on the desktop, at every size the round may pick', async () => {
  const desktop = execFileSync(layoutLinesBinary, { encoding: 'utf8', maxBuffer: 64 << 20 }).trim().split('\n');
  const { context, page } = await newPhone();
  // The check's own page and program, served beside the game's fonts.
  await page.route('**/layout-check/**', (route) => {
    const name = new URL(route.request().url()).pathname.replace(/^.*\/layout-check\//, '') || 'index.html';
    const file = path.join(layoutCheck, path.basename(name));
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
    route.fulfill({ status: 200, contentType: types[path.extname(file)] || 'application/octet-stream',
      body: fs.readFileSync(file) });
  });
  await page.goto(`http://127.0.0.1:${port}/layout-check/index.html`);
  await page.waitForFunction(() => window.layoutDone === true, null, { timeout: 60000 });
  const browserLines = await page.evaluate(() => window.layoutLines);
  assert.equal(browserLines.length, desktop.length);
  const differ = [];
  let lineCounts = 0;
  const count = (l) => l.split('\t')[4].split(' | ').length;
  for (let i = 0; i < desktop.length; ++i) {
    if (browserLines[i] !== desktop[i]) differ.push(i);
    if (count(browserLines[i]) !== count(desktop[i])) lineCounts++;
  }
  console.log(`${differ.length} of ${desktop.length} layouts differ, ${lineCounts} in their number of lines`);
  assert.ok(desktop.length > 1000, `${desktop.length} layouts`);
  assert.deepEqual(differ.slice(0, 5).map((i) => `desktop: ${desktop[i]}\n   browser: ${browserLines[i]}`), [],
    `${differ.length} of ${desktop.length} layouts differ`);
  await context.close();
});

test("Escape and the browser's back are the device's back key: back to the menu, then out of the page", async () => {
  const { context, page, problems } = await newPhone();
  await page.goto(`http://127.0.0.1:${port}/play/`);
  await tap(page, 'menu/mcUpdate/btnClose');  // a new phone: the first launch
  const onMainMenu = async () => {
    const shown = await nodes(page);
    return !shown.some((n) => n.path.startsWith('articles/menu/')) && shown.some((n) => n.path === 'menu/g1');
  };
  const waitFor = async (what, check) => {
    const end = Date.now() + 10000;
    while (!(await check())) {
      assert.ok(Date.now() < end, what);
      await page.waitForTimeout(50);
    }
  };

  await tap(page, 'menu/g1');
  await waitForNode(page, 'articles/menu/b1');
  await page.waitForTimeout(400);
  await page.keyboard.press('Escape');
  await waitFor('Escape ends the topic', onMainMenu);

  await tap(page, 'menu/g1');
  await waitForNode(page, 'articles/menu/b1');
  await page.waitForTimeout(400);
  await page.goBack();
  await waitFor("the browser's back ends the topic", onMainMenu);
  assert.match(page.url(), /\/play\/$/, 'the page stays');

  // On the bare main menu, back leaves the game: the page goes back to where it came from.
  await page.waitForTimeout(400);
  await page.goBack();
  await waitFor('back on the main menu leaves the page', async () => !/\/play\/$/.test(page.url()));
  assert.deepEqual(problems, []);
  await context.close();
});

test('sharing without a share sheet copies the text and says so; a banner asks for its page in a new tab', async () => {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale, isMobile: true,
    hasTouch: true, permissions: ['clipboard-read', 'clipboard-write'],
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  // This browser's share sheet is taken away, so that the clipboard serves.
  // What the page asks the browser to open is noted (a store page's market:// address opens
  // no tab in a desktop browser).
  await page.addInitScript(() => {
    delete Navigator.prototype.share;
    window.opened = [];
    const open = window.open;
    window.open = function (url, target, features) {
      window.opened.push([String(url), target]);
      return open.call(window, url, target, features);
    };
  });
  await page.goto(`http://127.0.0.1:${port}/play/`);
  await tap(page, 'menu/mcUpdate/btnClose');
  await tap(page, 'menu/btnMenu/btnClose');
  await tap(page, 'menu/btnMenu/btnShare');
  const end = Date.now() + 10000;
  while (!(await nodes(page)).some((n) => n.text === 'COPIED, READY TO PASTE')) {
    assert.ok(Date.now() < end, 'the note that the text was copied');
    await page.waitForTimeout(50);
  }
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^Check out this nice educational app LEXIMBA! Free download: /);

  // The settings closed, a banner: its store page in a tab of its own, the game's page kept.
  await page.keyboard.press('Escape');
  const banner = (await nodes(page)).find((n) => /^menu\/mcBanner\d$/.test(n.path));
  assert.ok(banner, 'a banner on the menu');
  await page.waitForTimeout(400);
  await page.touchscreen.tap(banner.x + banner.w / 2, banner.y + banner.h / 2);
  const tabEnd = Date.now() + 10000;
  let opened = [];
  while (!opened.length) {
    assert.ok(Date.now() < tabEnd, 'the banner opened nothing');
    await page.waitForTimeout(50);
    opened = await page.evaluate(() => window.opened);
  }
  assert.equal(opened.length, 1);
  assert.match(opened[0][0], /^market:\/\/details\?id=app\.leximba\./);
  assert.equal(opened[0][1], '_blank');
  assert.match(page.url(), /\/play\/$/);
  assert.deepEqual(problems, []);
  await context.close();
});
