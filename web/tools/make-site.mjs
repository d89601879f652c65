// Puts the site together: node make-site.mjs SITE_SOURCES PROGRAM_FOLDER OUT
// The page, manifest and service worker from SITE_SOURCES, the program (lumora.js, .wasm,
// .data) from PROGRAM_FOLDER and the icons drawn here. Every file gets one version, made from
// the contents of them all, which names the service worker's cache and tags the program's URL.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { drawIcon } from './make-icon.mjs';

const [sources, program, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make-site.mjs SITE_SOURCES PROGRAM_FOLDER OUT');
  process.exit(2);
}
mkdirSync(out, { recursive: true });

const files = new Map();
for (const name of ['lumora.js', 'lumora.wasm', 'lumora.data']) {
  files.set(name, readFileSync(join(program, name)));
}
files.set('icon-192.png', drawIcon(192, 1));
files.set('icon-512.png', drawIcon(512, 1));
files.set('icon-maskable-512.png', drawIcon(512, 0.8));
files.set('manifest.webmanifest', readFileSync(join(sources, 'manifest.webmanifest')));
const page = readFileSync(join(sources, 'index.html'), 'utf8');
const worker = readFileSync(join(sources, 'sw.js'), 'utf8');

const hash = createHash('sha256');
for (const [name, bytes] of [...files].sort(([a], [b]) => a.localeCompare(b))) {
  hash.update(name).update(bytes);
}
hash.update(page).update(worker);
const version = hash.digest('hex').slice(0, 12);

const cached = ['./', ...files.keys()];
// The loading screen's bar counts the program's bytes against these.
const shownPage = page.replaceAll('@VERSION@', version)
  .replaceAll('@WASM_BYTES@', String(files.get('lumora.wasm').length))
  .replaceAll('@DATA_BYTES@', String(files.get('lumora.data').length));
files.set('index.html', Buffer.from(shownPage));
files.set('sw.js', Buffer.from(worker.replaceAll('@VERSION@', version).replace('@FILES@', JSON.stringify(cached))));
for (const [name, bytes] of files) {
  writeFileSync(join(out, name), bytes);
}
console.log(`site ${version}: ${out}`);
