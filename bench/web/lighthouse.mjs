// The site's audit as a phone sees it: Lighthouse (pinned in package-lock.json beside this file)
// on Debian's Chromium, mobile form factor, Lighthouse's default simulated throttling.
//
//   node bench/web/lighthouse.mjs [build-web/site] [--port N]
//
// Prints the four category scores and the first and largest contentful paint, the total
// blocking time and the speed index. --port serves the site on that port (any free one by
// default); the browser's debugging port is the next one up.
import { launch } from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { serve } from '../../web/tools/serve.mjs';

const args = process.argv.slice(2);
const portAt = args.indexOf('--port');
const port = portAt >= 0 ? Number(args[portAt + 1]) : 0;
const site = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port') || 'build-web/site';

const server = await serve(site, port);
const address = `http://127.0.0.1:${server.address().port}/`;
const flags = ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio'];
// Chromium's sandbox cannot start as root (CI); everyone else keeps it.
if (process.getuid && process.getuid() === 0) {
  flags.push('--no-sandbox');
}
const chrome = await launch({
  chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
  chromeFlags: flags,
  port: port > 0 ? port + 1 : undefined,
});
let failed = false;
try {
  const result = await lighthouse(address, {
    port: chrome.port,
    logLevel: 'error',
    output: 'json',
    onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
  });
  const lhr = result.lhr;
  if (lhr.runtimeError) {
    throw new Error(`${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
  }
  const score = (id) => (lhr.categories[id].score === null ? 'none' : Math.round(lhr.categories[id].score * 100));
  console.log(
    `lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}, ${lhr.configSettings.throttlingMethod} ` +
      `throttling: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
      `best practices ${score('best-practices')}, SEO ${score('seo')}`);
  const metric = (id) => lhr.audits[id].displayValue || 'none';
  console.log(
    `first contentful paint ${metric('first-contentful-paint')}, largest contentful paint ` +
      `${metric('largest-contentful-paint')}, total blocking time ${metric('total-blocking-time')}, ` +
      `speed index ${metric('speed-index')}`);
  // What cost points, so a lost score says where to look.
  for (const [id, category] of Object.entries(lhr.categories)) {
    for (const ref of category.auditRefs) {
      const audit = lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
        console.log(`  ${id}: ${ref.id} ${Math.round(audit.score * 100)}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
      }
    }
  }
} catch (error) {
  console.error(`lighthouse: ${error.message}`);
  failed = true;
} finally {
  await chrome.kill();
  server.close();
}
process.exit(failed ? 1 : 0);
