// The browser test: the built site, served on 127.0.0.1, in one browser engine (engines.mjs).
// Each engine's file (chromium.test.mjs, firefox.test.mjs, webkit.test.mjs) runs this suite:
//
//   LUMORA_SITE=build-web/site LUMORA_NATIVE=build/lumora node --test web/test/*.test.mjs
//
// LUMORA_NATIVE is the desktop build of the game: its headless run is the reference the page's
// run must match.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../tools/serve.mjs';
import { launchEngine, pageState, testPort } from './engines.mjs';
import { decodePng } from './png.mjs';

const site = process.env.LUMORA_SITE;
const native = process.env.LUMORA_NATIVE;
assert.ok(site && native, 'LUMORA_SITE and LUMORA_NATIVE must name the site folder and the desktop build');

// Long runs use ?fast; a slow machine still gets room.
const RUN_TIMEOUT = 240_000;
// No test waits longer than this, whatever a driver does.
const TEST_TIMEOUT = 360_000;
// How long the page waits for its stored settings before it starts without them (web/WebPage.js).
const STORE_PATIENCE = 5_000;

// Trace events of the page's ?trace, as objects.
function events(lines) {
  return lines.filter((line) => line.startsWith('{"frame"')).map((line) => JSON.parse(line));
}

async function waitForEvent(page, matches, timeout = 30_000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const found = events(await page.log()).find(matches);
    if (found) {
      return found;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the page never traced the awaited event');
}

// True once the page has its summary or its program has stopped with an error.
function summaryOrError() {
  return document.getElementById('lumora-summary').textContent !== '' ||
    (window.lumoraLog || []).some((entry) => entry.type === 'error');
}

async function summaryOf(page) {
  // A start held up by its settings fails here, not at the end of a long run's wait.
  await page.waitFor(() => (window.Module && Module.lumoraStore && Module.lumoraStore.loaded) ||
    (window.lumoraLog || []).some((entry) => entry.type === 'error'), STORE_PATIENCE + 25_000);
  await page.waitFor(summaryOrError, RUN_TIMEOUT);
  const text = await page.evaluate(() => document.getElementById('lumora-summary').textContent);
  if (text === '') {
    throw new Error(`the page's program stopped before its summary; the page: ${await pageState(page)}`);
  }
  // Whatever the run changed is in IndexedDB before the test goes on.
  await page.waitFor(() => Module.lumoraStore && !Module.lumoraStore.busy && !Module.lumoraStore.again, 30_000);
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

// What IndexedDB holds of the save folder, file by file, read straight from the page.
function storedFiles() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('/save');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const files = {};
      const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(files);
          return;
        }
        if (at.value.contents) {
          files[at.key] = new TextDecoder().decode(at.value.contents);
        }
        at.continue();
      };
    };
  });
}

// The site on a port of the test's (engines.mjs); one another run took meanwhile is passed by.
async function serveSite() {
  for (let attempt = 1; ; attempt++) {
    try {
      return await serve(site, await testPort());
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || attempt === 5) {
        throw error;
      }
    }
  }
}

export function siteSuite(engineName) {
  describe(engineName, () => {
    let server;
    let engine;
    let origin;

    // A page of a fresh profile for `body`, closed however the body ends (WebKit's driver takes
    // one session at a time).
    async function withPage(body) {
      const page = await engine.openPage();
      try {
        await body(page);
      } finally {
        await page.close();
      }
    }

    before(async () => {
      server = await serveSite();
      origin = `http://127.0.0.1:${server.address().port}/`;
      engine = await launchEngine(engineName);
    });

    after(async () => {
      await engine?.close();
      server?.close();
    });

    test('the title screen is drawn, and a tap on play starts a level', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin + '?trace');
      await waitForEvent(page, (e) => e.event === 'screen_shown' && e.scene === 'Home');
      // The screen's own slide-in settles.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const title = decodePng(await page.screenshot());
      // The sky above the title, right of the coin counter.
      const sky = title.at(0.8, 0.03);
      assert.ok(sky.b > 200 && sky.b > sky.r && sky.b > sky.g, `the title's sky is light blue-violet: ${JSON.stringify(sky)}`);
      // The round coral play button, somewhere down the middle of the screen: the longest run of
      // coral pixels just left of the centre line (the white arrow sits on it), at least a
      // twentieth of the screen tall.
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
      assert.ok(events(await page.log()).every((e) => e.event !== 'level_start'), 'no level starts before the tap');

      const [width, height] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
      await page.tap(width / 2, Math.round(height * (best.start + best.length / 2)));
      assert.equal((await waitForEvent(page, (e) => e.event === 'button')).name, 'PlayButton');
      const start = await waitForEvent(page, (e) => e.event === 'level_start');
      assert.equal(start.level, 1);
    }));

    // The move to another address in the same tab is the one a page kept in the back/forward
    // cache could block: the next page's load must still read what the first one stored.
    test('the built-in player ends as the headless run does, and the saved level survives a move and a reload', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin + '?autoplay&seed=1&levels=5&fast');
      const first = await summaryOf(page);
      assert.deepEqual(first, nativeSummary(1, 5));

      await page.goto(origin + '?autoplay&seed=2&levels=1&fast');
      const second = await summaryOf(page);
      assert.equal(second.saved_level, first.saved_level + second.levels_completed, 'the second run went on from the first');

      await page.reload();
      const third = await summaryOf(page);
      assert.equal(third.saved_level, second.saved_level + third.levels_completed, 'the reload went on from the second run');
    }));

    test('a page left for another address neither holds up the next one nor forgets how to store', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin);
      await page.waitFor(() => Module.lumoraStore && Module.lumoraStore.loaded && !Module.lumoraStore.busy, 30_000);
      await page.goto(origin + '?seed=1');
      // Well before the load's patience runs out: the stored copy was read, not given up on.
      await page.waitFor(() => Module.lumoraStore && Module.lumoraStore.loaded, STORE_PATIENCE - 1_000);
      assert.equal(await page.evaluate(() => Module.lumoraStore.unread), false);

      // Back to the first page (from the back/forward cache where the engine keeps one): it
      // opens IndexedDB again for what it stores next.
      await page.back();
      await page.waitFor(() => location.search === '?log' && Module.lumoraStore && Module.lumoraStore.loaded, 30_000);
      await page.evaluate(() => {
        Module.FS.writeFile('/save/came-back.txt', 'stored after coming back');
        Module.ccall('LumoraPageHidden', null, [], []);
      });
      await page.waitFor(() => !Module.lumoraStore.busy && !Module.lumoraStore.again, 30_000);
      const stored = await page.evaluate(storedFiles);
      assert.equal(stored['/save/came-back.txt'], 'stored after coming back');
    }));

    test('a settings load that never answers does not hold up the start, and leaves the stored copy alone', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin + '?autoplay&seed=1&levels=1&fast');
      await summaryOf(page);
      // The level's screenshot lands a few frames after its end, encoded by the browser: the
      // stored copy is taken once it is in and copied, or it would seem to appear later.
      await page.waitFor(() => Module.FS.analyzePath('/save/screenshot.png').exists, 30_000);
      await page.evaluate(() => Module.ccall('LumoraPageHidden', null, [], []));
      await page.waitFor(() => !Module.lumoraStore.busy && !Module.lumoraStore.again, 30_000);
      const before = await page.evaluate(storedFiles);
      assert.ok(Object.keys(before).some((name) => name.endsWith('settings.json')), 'the run stored its settings');

      // Another tab of the game (a one-frame run, done at once) keeps a write on the settings'
      // store going for as long as it likes.
      const holder = await page.openTab();
      await holder.goto(origin + '?frames=1');
      await summaryOf(holder);
      await holder.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('/save');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const files = request.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
          const hold = () => {
            if (!window.lumoraLetGo) {
              files.get('nothing').onsuccess = hold;
            }
          };
          hold();
          resolve();
        };
      }));

      // The game's tab in front again, where its frames run.
      await page.front();
      await page.goto(origin + '?autoplay&seed=2&levels=1&fast');
      const summary = await summaryOf(page);
      assert.deepEqual(summary, nativeSummary(2, 1), 'the run is the one of a fresh game');
      assert.equal(await page.evaluate(() => Module.lumoraStore.unread), true);
      const note = await page.evaluate(() => document.getElementById('lumora-note').textContent);
      assert.match(note, /could not be read/, 'the page says what happened');

      await holder.evaluate(() => {
        window.lumoraLetGo = true;
      });
      await page.goto(origin + '?seed=3');
      await page.waitFor(() => Module.lumoraStore && Module.lumoraStore.loaded && !Module.lumoraStore.busy, 30_000);
      assert.deepEqual(await page.evaluate(storedFiles), before, 'what was stored is as it was');
    }));

    test('another page upgrading the stored settings is not held up by the game', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin);
      await page.waitFor(() => Module.lumoraStore && Module.lumoraStore.loaded && !Module.lumoraStore.busy, 30_000);
      // A later version of the game, say, in another tab.
      const other = await page.openTab();
      await other.goto(origin + '?frames=1');
      await summaryOf(other);
      const upgraded = await other.evaluate(() => new Promise((resolve) => {
        const request = indexedDB.open('/save', 1000);
        request.onsuccess = () => {
          request.result.close();
          resolve('upgraded');
        };
        request.onerror = () => resolve(`refused: ${request.error}`);
        setTimeout(() => resolve('held up'), 10_000);
      }));
      assert.equal(upgraded, 'upgraded');
    }));

    // Two runs can end alike and still differ on the way (a coin taken a frame later), so the
    // page's trace is compared event for event, over runs long enough for a small drift to show.
    test('long runs of the built-in player are the headless runs, event for event', { timeout: TEST_TIMEOUT }, async () => {
      for (const seed of [1, 2]) {
        await withPage(async (page) => {
          await page.goto(origin + `?autoplay&seed=${seed}&levels=20&fast&trace`);
          const summary = await summaryOf(page);
          const reference = nativeRun(seed, 20);
          const traced = (await page.log()).filter((line) => line.startsWith('{"frame"'));
          const at = traced.findIndex((line, i) => line !== reference.trace[i]);
          assert.equal(at, -1, `seed ${seed}: first different event: page ${traced[at]}, headless ${reference.trace[at]}`);
          assert.equal(traced.length, reference.trace.length, `seed ${seed}: as many events as the headless run`);
          assert.deepEqual(summary, reference.summary);
        });
      }
    });

    test('a damaged settings file starts the game from defaults and is kept aside', { timeout: TEST_TIMEOUT }, () => withPage(async (page) => {
      await page.goto(origin);
      await page.waitFor(() => Module.lumoraStore && Module.lumoraStore.loaded && !Module.lumoraStore.busy, 30_000);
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
      assert.ok((await page.log()).some((line) => line.includes('starting from defaults')), 'the console says what happened');
    }));

    // Offline is the server gone: every engine's driver can do that.
    test('after one visit the game starts with no network, and the page can be installed', { timeout: TEST_TIMEOUT }, async () => {
      const own = await serveSite();
      const address = `http://127.0.0.1:${own.address().port}/`;
      try {
        await withPage(async (page) => {
          await page.goto(address);
          await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          const manifest = await page.evaluate(async () => {
            const link = document.querySelector('link[rel=manifest]');
            return (await fetch(link.href)).json();
          });
          assert.equal(manifest.orientation, 'portrait');
          assert.ok(manifest.theme_color && manifest.start_url, 'a theme colour and a start address');
          assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512') && manifest.icons.some((icon) => icon.sizes === '192x192'));
          // The worker is in charge of the page before the network goes.
          await page.waitFor(() => navigator.serviceWorker.controller !== null, 30_000);

          own.closeAllConnections();
          await new Promise((resolve) => own.close(resolve));
          await page.reload();
          await page.waitFor(() => performance.getEntriesByName('lumora-first-frame').length > 0, 30_000);
          const icon = await page.evaluate(async () => (await fetch('icon-512.png')).status);
          assert.equal(icon, 200, 'the icon comes from the cache too');
        });
      } finally {
        own.closeAllConnections();
        own.close();
      }
    });

    test('no page wrote an error to the console', { timeout: TEST_TIMEOUT }, () => {
      assert.deepEqual(engine.problems, []);
    });
  });
}
