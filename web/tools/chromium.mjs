// Starts Debian's Chromium for the browser test and the measurements: headless, WebGL 2 on
// SwiftShader, silent. CHROMIUM may name the browser; otherwise chromium is looked up on PATH.
// No browser is ever downloaded.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

function onPath(name) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    try {
      accessSync(join(folder, name), constants.X_OK);
      return join(folder, name);
    } catch {
      // not here
    }
  }
  throw new Error(`${name} is not on PATH (apt-get install chromium)`);
}

export function launchChromium(puppeteer) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio'];
  // Chromium's sandbox cannot start as root (CI); everyone else keeps it.
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || onPath('chromium'), headless: true, args });
}
