// The balance report in Debian's Chromium: it is made by the desktop build from a two-level data
// folder (one plain level, one that cannot be completed), beside the shipped data, then opened
// from the file alone.
//
//   LUMORA_NATIVE=build/lumora node --test lab/report/
//
// CHROMIUM may name the browser (web/tools/chromium.mjs).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { launchChromium } from '../../web/tools/chromium.mjs';

const native = process.env.LUMORA_NATIVE;
assert.ok(native, 'LUMORA_NATIVE must name the desktop build of the game');
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

let browser;
let out;

before(async () => {
  out = mkdtempSync(join(tmpdir(), 'lumora-report-'));
  execFileSync(resolve(native), ['--balance', '--levels-from', '1', '--levels-to', '2', '--runs', '4', '--out', out,
    '--data', join(root, 'tests/lab/two-levels'), '--compare', join(root, 'data')], { stdio: ['ignore', 'ignore', 'pipe'] });
  browser = await launchChromium(puppeteer);
});

after(async () => {
  await browser?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

test('the report opens from its file with no request, no error, every chart drawn and the right level flagged', async () => {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (message) => { if (message.type() === 'error' || message.type() === 'warn') problems.push(message.text()); });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('requestfailed', (request) => problems.push(`failed: ${request.url()}`));
  await page.setRequestInterception(true);
  const file = pathToFileURL(join(out, 'index.html')).href;
  page.on('request', (request) => {
    requests.push(request.url());
    // Nothing leaves the file: any other request is answered with nothing and counted.
    if (request.url() === file) request.continue(); else request.abort();
  });
  await page.goto(file, { waitUntil: 'load' });

  assert.deepEqual(problems, []);
  assert.deepEqual(requests, [file]);
  // Every chart is the library's own, with something drawn on it.
  const charts = await page.evaluate(() => Array.from(document.querySelectorAll('canvas')).map((canvas) => {
    const chart = Chart.getChart(canvas);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) ++inked;
    return { id: canvas.id, chart: Boolean(chart), series: chart ? chart.data.datasets.length : 0, inked };
  }));
  assert.deepEqual(charts.map((c) => c.id), ['difficulty', 'length', 'coins', 'attempts', 'falls']);
  for (const chart of charts) {
    assert.ok(chart.chart && chart.inked > 500, `${chart.id} is drawn`);
  }
  // Both data folders are plotted, one series per tier each.
  assert.equal(charts[0].series, 6);

  const flags = await page.$eval('#flags', (element) => element.innerText);
  const [own, other] = flags.split('data\n');
  assert.match(own, /Level 2: no tier completes it/);
  assert.doesNotMatch(own, /Level 1:/);
  assert.match(own, /lerpType EaseInOutElastic/);
  // The shipped levels 1 and 2 are easy for everyone.
  assert.match(other ?? '', /No level is flagged/);
  // The drill-down opens at the flagged level.
  assert.equal(await page.$eval('#pick', (select) => select.value), '2');
  await page.close();
});

test('the table beside the report has the level, the tier and the completion rate of every row', () => {
  const rows = JSON.parse(readFileSync(join(out, 'levels.json'), 'utf8'));
  assert.deepEqual(rows.map((r) => [r.level, r.tier]),
    [[1, 'novice'], [1, 'casual'], [1, 'expert'], [2, 'novice'], [2, 'casual'], [2, 'expert']]);
  for (const row of rows) assert.ok(row.completion_rate >= 0 && row.completion_rate <= 1);
  assert.ok(rows.slice(3).every((r) => r.completion_rate === 0));
  const csv = readFileSync(join(out, 'levels.csv'), 'utf8').trim().split('\n');
  assert.equal(csv.length, 7);
  assert.match(csv[0], /^level,tier,runs,attempts,completion_rate,/);
});
