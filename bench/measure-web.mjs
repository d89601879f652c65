// The browser build's speed and size, measured in Debian's Chromium (never in a timed test):
//
//   make web && node bench/measure-web.mjs [build-web/site] [--levels N] [--cpu-throttle N] [--port N]
//
// --cpu-throttle N slows every page's main thread N times (Chromium's own CPU throttling, the
// slow phone of a mobile audit: 4).
//
// 1. what a first visit downloads, gzip -9 of every file of the site;
// 2. page load to the first drawn frame, median of five fresh profiles;
// 3. the longest frame of a seeded built-in player's run of N levels (20 by default) at the
//    browser's own pace;
// 4. the page's main-thread time per frame at a device pixel ratio of 1, on the title screen
//    and in a level;
// 5. the frame interval of the game against a page that only clears a WebGL 2 canvas.
import { createRequire } from 'node:module';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../web/tools/chromium.mjs';
import { serve } from '../web/tools/serve.mjs';

const require = createRequire(new URL('../web/test/package.json', import.meta.url));
const { default: puppeteer } = await import(require.resolve('puppeteer-core'));

const args = process.argv.slice(2);
const option = (name, fallback) => (args.indexOf(name) >= 0 ? Number(args[args.indexOf(name) + 1]) : fallback);
const levels = option('--levels', 20);
const throttle = option('--cpu-throttle', 1);
if (!(levels > 0) || !(throttle >= 1)) {
  console.error('usage: node bench/measure-web.mjs [SITE] [--levels N > 0] [--cpu-throttle N >= 1]');
  process.exit(2);
}
const site =
  args.find((a, i) => !a.startsWith('--') && !['--levels', '--cpu-throttle', '--port'].includes(args[i - 1])) ||
  'build-web/site';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value) => Math.round(value * 100) / 100;

// 1. Download.
let total = 0;
for (const name of readdirSync(site).sort()) {
  const bytes = readFileSync(join(site, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`download ${name}: ${bytes.length} bytes, ${packed} gzip`);
}
console.log(`download, first visit, gzip: ${total} bytes (${round(total / 1024)} KiB)`);

const server = await serve(site, option('--port', 0));
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium(puppeteer);
console.log(`main thread: ${throttle > 1 ? `${throttle}x slower (CPU throttling)` : 'as fast as this machine'}`);

async function freshPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  if (throttle > 1) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  }
  return { context, page };
}

// 2. First drawn frame.
const firsts = [];
for (let i = 0; i < 5; i++) {
  const { context, page } = await freshPage();
  await page.goto(origin);
  await page.waitForFunction(() => performance.getEntriesByName('lumora-first-frame').length > 0);
  firsts.push(await page.evaluate(() => performance.getEntriesByName('lumora-first-frame')[0].startTime));
  await context.close();
}
console.log(`page load to first drawn frame: median ${round(median(firsts))} ms of ${firsts.map(round).join(', ')}`);

// Frame intervals as the browser paces them, over `frames` animation frames.
async function intervals(page, frames) {
  return page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const times = [];
        const tick = (t) => {
          times.push(t);
          if (times.length <= count) {
            requestAnimationFrame(tick);
          } else {
            resolve(times.slice(1).map((x, i) => x - times[i]));
          }
        };
        requestAnimationFrame(tick);
      }),
    frames);
}

async function frameStats(page) {
  return page.evaluate(() => ({ ...Module.lumoraFrames }));
}

// 4. Main-thread time per frame: title screen, then a level (the built-in player at play).
{
  const { context, page } = await freshPage();
  await page.goto(origin);
  await page.waitForFunction(() => Module.lumoraFrames && Module.lumoraFrames.count > 120);
  const a = await frameStats(page);
  const gameIntervals = await intervals(page, 600);
  const b = await frameStats(page);
  console.log(`title screen, main-thread time per frame: ${round((b.total - a.total) / (b.count - a.count))} ms`);
  const mean = gameIntervals.reduce((x, y) => x + y, 0) / gameIntervals.length;
  await context.close();

  // 5. The same browser drawing nothing but a cleared WebGL 2 canvas.
  const bare = await freshPage();
  await bare.page.setContent(`<canvas id="c" style="position:fixed;inset:0;width:100vw;height:100vh"></canvas><script>
    const c = document.getElementById('c'); c.width = 540; c.height = 960;
    const gl = c.getContext('webgl2');
    (function frame() { gl.clearColor(0.8, 0.8, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
  </script>`);
  const bareIntervals = await intervals(bare.page, 600);
  const bareMean = bareIntervals.reduce((x, y) => x + y, 0) / bareIntervals.length;
  console.log(
    `frame interval: game ${round(mean)} ms, bare WebGL 2 page ${round(bareMean)} ms (${round((mean / bareMean - 1) * 100)}%)`);
  await bare.context.close();
}

// 3. and 4. in a level: a seeded built-in player at the browser's pace.
{
  const { context, page } = await freshPage();
  await page.goto(`${origin}?autoplay&seed=1&levels=${levels}`);
  // Asked every couple of seconds: one wait as long as the run would outlast the protocol's.
  const until = Date.now() + levels * 60_000;
  while ((await page.$eval('#lumora-summary', (e) => e.textContent)) === '') {
    if (Date.now() > until) {
      throw new Error(`the ${levels}-level run did not end in time`);
    }
    await new Promise((resolve) => setTimeout(resolve, 2000));
  }
  const stats = await frameStats(page);
  console.log(
    `${levels}-level run: first (loading) frame ${round(stats.first)} ms, then ${stats.count} frames, longest ` +
      `${round(stats.longest)} ms, mean main-thread time ${round(stats.total / stats.count)} ms`);
  console.log(`frames over 33 ms (number, ms): ${JSON.stringify(stats.slow)}`);
  console.log(`summary: ${await page.$eval('#lumora-summary', (e) => e.textContent)}`);
  await context.close();
}

await browser.close();
server.close();
