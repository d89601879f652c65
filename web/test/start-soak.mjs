// Starts the game over and over in one browser engine and says how often its program stopped:
//
//   node web/test/start-soak.mjs SITE [--engine webkit] [--runs 40] [--first QUERY] [--second QUERY]
//
// Each run is a fresh profile: a seeded run to its end, then a move in the same tab to another
// (the start that follows a page of the game, as after a reload or a link). A run whose page
// wrote an error, or that did not end within a minute, is a failure, and what the page wrote
// (with the error's stack where the engine gives one) is printed. Run on the checked build
// (`make web-soak`): there every load and store is checked against the heap, so memory the
// program should never touch stops it at the access rather than much later or not at all.
// Exits 1 when any run failed. Engine options pass through the environment (JSC_* for WebKit).
import { launchEngine, testPort } from './engines.mjs';
import { serve } from '../tools/serve.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const site = process.argv[2];
if (!site || site.startsWith('--')) {
  console.error('usage: node web/test/start-soak.mjs SITE [--engine NAME] [--runs N] [--first QUERY] [--second QUERY]');
  process.exit(2);
}
const engineName = option('--engine', 'webkit');
const runs = Number(option('--runs', '40'));
const queries = [option('--first', '?autoplay&seed=1&levels=5&fast'), option('--second', '?autoplay&seed=2&levels=1&fast')];
// Long enough for the slowest engine's run of five fast levels on a loaded machine.
const RUN_TIMEOUT = 60_000;

function endedOrStopped() {
  return document.getElementById('lumora-summary').textContent !== '' ||
    (window.lumoraLog || []).some((entry) => entry.type === 'error');
}

const server = await serve(site, await testPort());
const origin = `http://127.0.0.1:${server.address().port}/`;
const engine = await launchEngine(engineName);
let failed = 0;
try {
  for (let run = 1; run <= runs; run++) {
    const page = await engine.openPage();
    const started = Date.now();
    let outcome = 'ended';
    let said = [];
    try {
      for (const [n, query] of queries.entries()) {
        await page.goto(origin + query);
        try {
          await page.waitFor(endedOrStopped, RUN_TIMEOUT);
        } catch {
          outcome = `page ${n + 1} did not end in ${RUN_TIMEOUT / 1000} s`;
        }
        said = await page.evaluate(() => (window.lumoraLog || []).filter((entry) => entry.type !== 'log')
          .map((entry) => `${entry.type}: ${entry.text}`));
        if (outcome === 'ended' && said.some((line) => line.startsWith('error: '))) {
          outcome = `page ${n + 1} stopped`;
        }
        if (outcome !== 'ended') {
          break;
        }
      }
    } catch (error) {
      outcome = `the driver failed: ${error.message}`;
    } finally {
      await page.close().catch(() => {});
    }
    console.log(`run ${run}: ${outcome} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    if (outcome !== 'ended') {
      failed++;
      for (const line of said) {
        console.log(`    ${line.replace(/\n/g, '\n    ')}`);
      }
    }
  }
} finally {
  await engine.close();
  server.close();
}
console.log(`${engineName}: ${runs - failed} passed, ${failed} failed`);
process.exitCode = failed > 0 ? 1 : 0;
