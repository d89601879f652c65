// The browser test: the built site, served on 127.0.0.1, in Debian's Chromium (WebGL 2 on
// SwiftShader), driven through the DevTools protocol.
//
//   LUMORA_SITE=build-web/site LUMORA_NATIVE=build/lumora node --test web/test/
//
// LUMORA_NATIVE is the desktop build of the game: its headless run is the reference the page's
// run must match. CHROMIUM may name the browser (web/tools/chromium.mjs).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchChromium } from '../tools/chromium.mjs';
import { serve } from '../tools/serve.mjs';
import { decodePng } from './png.mjs';

const site = process.env.LUMORA_SITE;
const native = process.env.LUMORA_NATIVE;
assert.ok(site && native, 'LUMORA_SITE and LUMORA_NATIVE must name the site folder and the desktop build');

// Long runs use ?fast; a slow machine still gets room.
const RUN_TIMEOUT = 240_000;
let server;
let browser;
let origin;
// Every console error and uncaught page error, of every page of every test.
const problems = [];

before(async () => {
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(puppeteer);
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page in a profile of its own (its own IndexedDB and service worker), 9:16 like a phone,
// with touch. `lines` collects what the page writes to the console.
async function openPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true });
  const lines = [];
  page.on('console', (message) => {
    lines.push(message.text());
    if (message.type() === 'error') {
      problems.push(`console error: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  return { context, page, lines };
}

// Trace events of the page's ?trace, as objects.
function events(lines) {
  return lines.filter((line) => line.startsWith('{"frame"')).map((line) => JSON.parse(line));
}

async function waitForEvent(lines, matches, timeout = 30_000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const found = events(lines).find(matches);
    if (found) {
      return found;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the page never traced the awaited event');
}

async function summaryOf(page) {
  await page.waitForFunction(() => document.getElementById('lumora-summary').textContent !== '', {
    timeout: RUN_TIMEOUT,
  });
  const text = await page.$eval('#lumora-summary', (element) => element.textContent);
  // Whatever the run changed is in IndexedDB before the test goes on.
  await page.waitForFunction(() => Module.lumoraStore && !Module.lumoraStore.busy && !Module.lumoraStore.again);
  return JSON.parse(text);
}

// The headless run of the desktop build: its summary and its trace, one JSON text a line.
function nativeRun(seed, levels) {
  const folder = mkdtempSync(join(tmpdir(), 'lumora-native-'));
  try {
    const saveDir = join(folder, 'save');
    const traceFile = join(folder, 'trace.jsonl');
    const out = execFileSync(
      native,
      ['--headless', '--autoplay', '--seed', String(seed), '--levels', String(levels), '--save-dir', saveDir,
        '--trace', traceFile],
      { encoding: 'utf8' });
    const trace = readFileSync(traceFile, 'utf8').split('\n').filter((line) => line !== '');
    return { summary: JSON.parse(out.trim().split('\n').pop()), trace };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function nativeSummary(seed, levels) {
  return nativeRun(seed, levels).summary;
}

test('the title screen is drawn, and a tap on play starts a level', async () => {
  const { context, page, lines } = await openPage();
  await page.goto(origin + '?trace');
  await waitForEvent(lines, (e) => e.event === 'screen_shown' && e.scene === 'Home');
  // The screen's own slide-in settles.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const title = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  // The sky above the title, right of the coin counter.
  const sky = title.at(0.8, 0.03);
  assert.ok(sky.b > 200 && sky.b > sky.r && sky.b > sky.g, `the title's sky is light blue-violet: ${JSON.stringify(sky)}`);
  // The round coral play button, somewhere down the middle of the screen: the longest run of
  // coral pixels just left of the centre line (the white arrow sits on it), at least a twentieth of
  // the screen tall.
  const coral = (c) => c.r > 200 && c.g < 190 && c.b < 190 && c.r - c.b > 50;
  let best = { start: 0, length: 0 };
  for (let y = 0.3, start = -1; y <= 0.95; y += 0.005) {
    if (coral(title.at(0.42, y))) {
      start = start < 0 ? y : start;
      if (y - start > best.length) {
        best = { start, length: y - start };
      }
    } else {
      start = -1;
    }
  }
  assert.ok(best.length > 0.05, 'the play button is drawn');
  assert.ok(
    events(lines).every((e) => e.event !== 'level_start'),
    'no level starts before the tap');

  await page.touchscreen.tap(180, Math.round(640 * (best.start + best.length / 2)));
  assert.equal((await waitForEvent(lines, (e) => e.event === 'button')).name, 'PlayButton');
  const start = await waitForEvent(lines, (e) => e.event === 'level_start');
  assert.equal(start.level, 1);
  await context.close();
});

test('the built-in player ends as the headless run does, and the saved level survives a reload', async () => {
  const { context, page } = await openPage();
  await page.goto(origin + '?autoplay&seed=1&levels=5&fast');
  const first = await summaryOf(page);
  assert.deepEqual(first, nativeSummary(1, 5));

  await page.goto(origin + '?autoplay&seed=2&levels=1&fast');
  const second = await summaryOf(page);
  assert.equal(second.saved_level, first.saved_level + second.levels_completed, 'the second run went on from the first');
  await context.close();
});

// Two runs can end alike and still differ on the way (a coin taken a frame later), so the page's
// trace is compared event for event, over runs long enough for a small drift to show.
test('long runs of the built-in player are the headless runs, event for event', async () => {
  for (const seed of [1, 2]) {
    const { context, page, lines } = await openPage();
    await page.goto(origin + `?autoplay&seed=${seed}&levels=20&fast&trace`);
    const summary = await summaryOf(page);
    const reference = nativeRun(seed, 20);
    const traced = lines.filter((line) => line.startsWith('{"frame"'));
    const at = traced.findIndex((line, i) => line !== reference.trace[i]);
    assert.equal(at, -1, `seed ${seed}: first different event: page ${traced[at]}, headless ${reference.trace[at]}`);
    assert.equal(traced.length, reference.trace.length, `seed ${seed}: as many events as the headless run`);
    assert.deepEqual(summary, reference.summary);
    await context.close();
  }
});

test('a damaged settings file starts the game from defaults and is kept aside', async () => {
  const { context, page, lines } = await openPage();
  await page.goto(origin);
  await page.waitForFunction(() => Module.lumoraStore && Module.lumoraStore.loaded && !Module.lumoraStore.busy);
  await page.evaluate(async () => {
    Module.pauseMainLoop();
    Module.FS.writeFile('/save/settings.json', '{"format": "lumora-settings", "version": 1, "entries": [{"key": "LUMORA_SA');
    await new Promise((resolve, reject) => Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve())));
  });

  await page.goto(origin + '?autoplay&seed=1&levels=1&fast');
  assert.deepEqual(await summaryOf(page), nativeSummary(1, 1), 'the run is the one of a fresh game');
  const kept = await page.evaluate(() => Module.FS.readdir('/save').filter((name) => name.startsWith('settings.json.damaged-')));
  assert.equal(kept.length, 1, 'the damaged file is kept beside the new one');
  const damaged = await page.evaluate((name) => Module.FS.readFile('/save/' + name, { encoding: 'utf8' }), kept[0]);
  assert.ok(damaged.endsWith('"LUMORA_SA'), 'the kept file is the damaged one, untouched');
  assert.ok(lines.some((line) => line.includes('starting from defaults')), 'the console says what happened');
  await context.close();
});

test('after one visit the game starts with no network, and the page can be installed', async () => {
  const { context, page } = await openPage();
  await page.goto(origin);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.theme_color && manifest.start_url, 'a theme colour and a start address');
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512') && manifest.icons.some((icon) => icon.sizes === '192x192'));

  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForFunction(() => performance.getEntriesByName('lumora-first-frame').length > 0, { timeout: 30_000 });
  const icon = await page.evaluate(async () => (await fetch('icon-512.png')).status);
  assert.equal(icon, 200, 'the icon comes from the cache too');
  await page.setOfflineMode(false);
  await context.close();
});

test('no page wrote an error to the console', () => {
  assert.deepEqual(problems, []);
});
