// The page before and at the hand-over to the game: its own loading screen, painted before the
// program arrives and gone at the game's first frame, and the screenshot the browser encodes at
// a level's end. Debian's Chromium, as the browser test.
//
//   LUMORA_SITE=build-web/site node --test tests/web/
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { join, normalize, sep } from 'node:path';
import { launchChromium } from '../../web/tools/chromium.mjs';
import { decodePng } from '../../web/test/png.mjs';

const require = createRequire(new URL('../../web/test/package.json', import.meta.url));
const { default: puppeteer } = await import(require.resolve('puppeteer-core'));

const site = process.env.LUMORA_SITE;
assert.ok(site, 'LUMORA_SITE must name the site folder');

// The program's compiled part comes this late: a slow connection, so the loading screen has
// time to be seen.
const PROGRAM_DELAY_MS = 1500;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

let server;
let browser;
let origin;
const problems = [];

before(async () => {
  const root = normalize(site);
  server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      if (file.endsWith('.wasm')) {
        await new Promise((resolve) => setTimeout(resolve, PROGRAM_DELAY_MS));
      }
      const type = TYPES[file.slice(file.lastIndexOf('.'))] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(puppeteer);
});

after(async () => {
  await browser?.close();
  server?.close();
  assert.deepEqual(problems, [], 'no page wrote an error');
});

async function openPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
  page.on('pageerror', (error) => problems.push(error.message));
  return { context, page };
}

test('the loading screen is painted before the program arrives, fills as it comes, and goes at the first frame', async () => {
  const { context, page } = await openPage();
  // Every value the bar shows, from the page's first script on.
  await page.evaluateOnNewDocument(() => {
    window.barValues = [];
    document.addEventListener('DOMContentLoaded', () => {
      const bar = document.querySelector('#lumora-loading [role=progressbar]');
      window.barValues.push(Number(bar.getAttribute('aria-valuenow')));
      new MutationObserver(() => window.barValues.push(Number(bar.getAttribute('aria-valuenow')))).observe(bar, {
        attributes: true,
        attributeFilter: ['aria-valuenow'],
      });
    });
  });
  await page.goto(origin, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
  const early = await page.evaluate(() => ({
    painted: performance.getEntriesByName('first-contentful-paint')[0].startTime,
    program: performance.getEntriesByType('resource').some((entry) => entry.name.endsWith('.wasm')),
    shown: !document.getElementById('lumora-loading').hidden,
    title: document.querySelector('#lumora-loading h1').textContent,
    viewport: document.querySelector('meta[name=viewport]').content,
    touch: getComputedStyle(document.getElementById('canvas')).touchAction,
  }));
  assert.equal(early.program, false, 'the page painted before the program arrived');
  assert.ok(early.shown);
  assert.equal(early.title, 'LUMORA');
  // People may zoom the page; the game's canvas takes its own touches.
  assert.doesNotMatch(early.viewport, /user-scalable|maximum-scale/);
  assert.equal(early.touch, 'none');

  await page.waitForFunction(() => performance.getEntriesByName('lumora-first-frame').length > 0, { timeout: 60_000 });
  await page.waitForFunction(() => document.getElementById('lumora-loading').hidden, { timeout: 5_000 });
  const { values, first } = await page.evaluate(() => ({
    values: window.barValues,
    first: performance.getEntriesByName('lumora-first-frame')[0].startTime,
  }));
  assert.ok(first >= PROGRAM_DELAY_MS, `the game drew at ${first} ms, before its program could have arrived`);
  assert.ok(values[0] < 20, `the bar starts nearly empty: ${values}`);
  assert.ok(values.at(-1) >= 90, `the bar is nearly full by the first frame: ${values}`);
  assert.ok(values.some((v) => v > values[0] && v < values.at(-1)), `the bar moves on the way: ${values}`);
  assert.deepEqual(values, [...values].sort((a, b) => a - b), 'the bar never goes back');
  await context.close();
});

test("a level's end leaves the browser's PNG of the game's picture in the save folder", async () => {
  const { context, page } = await openPage();
  // At the browser's pace, drawing every frame: the screenshot is of a drawn frame.
  await page.goto(`${origin}?autoplay&seed=1&levels=1`);
  await page.waitForFunction(() => document.getElementById('lumora-summary').textContent !== '', {
    timeout: 120_000,
    polling: 500,
  });
  // Encoded away from the game's frames: it lands a little after.
  await page.waitForFunction(() => Module.FS.analyzePath('/save/screenshot.png').exists, { timeout: 10_000 });
  const bytes = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/save/screenshot.png'))));
  const picture = decodePng(bytes);
  assert.equal(picture.width, 540);
  assert.equal(picture.height, 960);
  const colours = new Set();
  for (let y = 0; y < 40; y++) {
    for (let x = 0; x < 40; x++) {
      const { r, g, b } = picture.at(x / 40, y / 40);
      colours.add((r << 16) | (g << 8) | b);
    }
  }
  assert.ok(colours.size > 20, `a picture of the level, not a blank (${colours.size} colours)`);
  await context.close();
});
