// The three browser engines of the browser test behind one small page interface, each from
// Debian's packages and never downloaded:
//   chromium  Debian's Chromium through puppeteer-core (the DevTools protocol), headless;
//   firefox   Firefox ESR through puppeteer-core's WebDriver BiDi, in a virtual X display (headless
//             Firefox has no WebGL here);
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver (W3C
//             WebDriver), in a virtual X display.
// CHROMIUM, FIREFOX and WEBKIT_WEBDRIVER may name the programs. A virtual display is taken from
// :20 upwards, the first one free, so that runs side by side (and CI) do not collide;
// LUMORA_TEST_DISPLAYS=FIRST-LAST keeps the search to those numbers. Ports are any free ones
// unless LUMORA_TEST_PORTS=FIRST-LAST names the range to take them from (testPort).
//
// A page here: goto, reload, back, evaluate(fn, ...args), waitFor(fn, timeout, ...args),
// screenshot (PNG), tap(x, y) in CSS pixels, log() (what the page wrote to its console, from
// the page's own ?log record, which every engine has), openTab() for another tab of the same
// profile and front() to bring a tab back in front. Every address gets ?log, and every console error and uncaught page error goes
// to the engine's `problems`.
import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder } from 'selenium-webdriver';
import { launchChromium } from '../tools/chromium.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// How long WebKitWebDriver may take to start a browser.
const SESSION_TIMEOUT = 60_000;

function onPath(name, hint) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    try {
      accessSync(join(folder, name), constants.X_OK);
      return join(folder, name);
    } catch {
      // not here
    }
  }
  throw new Error(`${name} is not on PATH (${hint})`);
}

// The page's own record of its console: ?log keeps every line in window.lumoraLog.
export function withLog(address) {
  const url = new URL(address);
  if (!url.searchParams.has('log')) {
    url.search = url.search ? `${url.search}&log` : '?log';
  }
  return url.href;
}

function errorsIn(entries) {
  return entries.filter((entry) => entry.type === 'error').map((entry) => `page error: ${entry.text}`);
}

// Where a page stands, for a failure's message: its address, the game's store and frames, and
// the last warnings and errors it wrote (a program stopped by an error says so only there).
export function pageState(page) {
  return page.evaluate(() => JSON.stringify({
    address: location.search, hidden: document.hidden, store: window.Module && Module.lumoraStore,
    frames: window.Module && Module.lumoraFrames,
    said: (window.lumoraLog || []).filter((entry) => entry.type !== 'log').slice(-12)
      .map((entry) => `${entry.type}: ${entry.text}`),
  })).catch((failure) => `not readable: ${failure.message}`);
}

// Asks the page until `fn` is true; a page between two documents (a navigation) is asked again.
async function poll(page, fn, timeout, args) {
  const until = Date.now() + timeout;
  for (;;) {
    let failure = null;
    try {
      if (await page.evaluate(fn, ...args)) {
        return;
      }
    } catch (error) {
      failure = error;
    }
    if (Date.now() >= until) {
      throw new Error(`waited ${timeout} ms for ${fn.toString().slice(0, 160)}${failure ? ` (${failure.message})` : ''}; ` +
        `the page: ${await pageState(page)}`);
    }
    await sleep(100);
  }
}

// A virtual X display: the first free one from :20. Xvfb itself says when it is ready, on the
// pipe given as -displayfd: a socket on disk may be another run's server that won the number.
// A range FIRST-LAST from the environment, or the default.
function range(variable, first, last) {
  const text = process.env[variable];
  if (!text) {
    return [first, last];
  }
  const match = /^(\d+)-(\d+)$/.exec(text);
  if (!match || Number(match[1]) > Number(match[2])) {
    throw new Error(`${variable} must be FIRST-LAST, not ${text}`);
  }
  return [Number(match[1]), Number(match[2])];
}

async function startDisplay() {
  const [first, last] = range('LUMORA_TEST_DISPLAYS', 20, 99);
  for (let number = first; number <= last; number++) {
    if (existsSync(`/tmp/.X${number}-lock`)) {
      continue;
    }
    const server = spawn(onPath('Xvfb', 'apt-get install xvfb'),
      [`:${number}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-displayfd', '3'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const ready = await new Promise((resolve) => {
      const timer = setTimeout(() => resolve(false), 10_000);
      server.stdio[3].on('data', () => {
        clearTimeout(timer);
        resolve(true);
      });
      server.on('exit', () => {
        clearTimeout(timer);
        resolve(false);
      });
    });
    if (ready) {
      return { display: `:${number}`, stop: () => server.kill() };
    }
    server.kill();
  }
  throw new Error(`no free X display from :${first} to :${last}`);
}

function portFree(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.on('error', () => resolve(0));
    probe.listen(port, '127.0.0.1', () => {
      const { port: taken } = probe.address();
      probe.close(() => resolve(taken));
    });
  });
}

// A port for a server of the test: any free one, or the next free one of LUMORA_TEST_PORTS (a
// port handed out once is not handed out again by this process, though its server may be gone).
const portsGiven = new Set();
export async function testPort() {
  if (!process.env.LUMORA_TEST_PORTS) {
    return portFree(0);
  }
  const [first, last] = range('LUMORA_TEST_PORTS', 0, 0);
  for (let port = first; port <= last; port++) {
    if (!portsGiven.has(port) && (await portFree(port))) {
      portsGiven.add(port);
      return port;
    }
  }
  throw new Error(`no free port from ${first} to ${last} (LUMORA_TEST_PORTS)`);
}

// puppeteer-core's page, for Chromium and Firefox.
class PuppeteerPage {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    page.on('console', (message) => {
      if (message.type() === 'error') {
        engine.problems.push(`console error: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => engine.problems.push(`page error: ${error.message}`));
  }

  async goto(address) {
    await this.page.goto(withLog(address));
  }

  async reload() {
    await this.page.reload();
  }

  // Without waiting for a load: a page from the back/forward cache has none.
  async back() {
    await this.page.evaluate(() => {
      setTimeout(() => history.back(), 0);
    });
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  waitFor(fn, timeout, ...args) {
    return poll(this, fn, timeout, args);
  }

  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: 'png' }));
  }

  async tap(x, y) {
    if (this.engine.touch) {
      await this.page.touchscreen.tap(x, y);
    } else {
      await this.page.mouse.click(x, y);
    }
  }

  async log() {
    return this.evaluate(() => (window.lumoraLog || []).map((entry) => entry.text));
  }

  async openTab() {
    return this.engine.wrap(await this.page.browserContext().newPage());
  }

  async front() {
    await this.page.bringToFront();
  }

  async close() {
    await this.page.browserContext().close();
  }
}

class PuppeteerEngine {
  constructor(name, browser, touch, display) {
    this.name = name;
    this.browser = browser;
    this.touch = touch;
    this.display = display;
    this.problems = [];
  }

  async wrap(page) {
    await page.setViewport({ width: 360, height: 640, hasTouch: this.touch, isMobile: this.touch });
    return new PuppeteerPage(this, page);
  }

  // A page in a profile of its own (its own IndexedDB and service worker).
  async openPage() {
    const context = await this.browser.createBrowserContext();
    return this.wrap(await context.newPage());
  }

  async close() {
    await this.browser?.close();
    this.display?.stop();
  }
}

// A WebDriver session's tab: every call first makes it the session's current one.
class WebDriverPage {
  constructor(engine, session, handle) {
    this.engine = engine;
    this.session = session;
    this.handle = handle;
  }

  async use() {
    if (this.session.current !== this.handle) {
      await this.session.driver.switchTo().window(this.handle);
      this.session.current = this.handle;
    }
    return this.session.driver;
  }

  // The errors of the document about to be left; the page's record goes with it.
  async keepLog() {
    const driver = await this.use();
    try {
      this.engine.problems.push(...errorsIn(await driver.executeScript('return window.lumoraLog || []')));
    } catch {
      // no document yet
    }
  }

  async goto(address) {
    await this.keepLog();
    await (await this.use()).get(withLog(address));
  }

  async reload() {
    await this.keepLog();
    await (await this.use()).navigate().refresh();
  }

  async back() {
    await this.keepLog();
    await (await this.use()).navigate().back();
  }

  async evaluate(fn, ...args) {
    const driver = await this.use();
    return driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn.toString()})(...Array.from(arguments).slice(0, -1)))
         .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`,
      ...args).then((answer) => {
      if (answer.error) {
        throw new Error(answer.error);
      }
      return answer.value;
    });
  }

  waitFor(fn, timeout, ...args) {
    return poll(this, fn, timeout, args);
  }

  async screenshot() {
    return Buffer.from(await (await this.use()).takeScreenshot(), 'base64');
  }

  async tap(x, y) {
    const driver = await this.use();
    await driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' }).press().release()
      .perform();
  }

  async log() {
    return this.evaluate(() => (window.lumoraLog || []).map((entry) => entry.text));
  }

  async front() {
    await this.use();
  }

  async openTab() {
    await this.use();
    // A window rather than a tab: the page left behind stays on screen, where its frames run.
    await this.session.driver.switchTo().newWindow('window');
    this.session.current = await this.session.driver.getWindowHandle();
    return new WebDriverPage(this.engine, this.session, this.session.current);
  }

  async close() {
    await this.keepLog();
    await this.session.driver.quit();
  }
}

class WebDriverEngine {
  constructor(name, port, driverProcess, display) {
    this.name = name;
    this.port = port;
    this.driverProcess = driverProcess;
    this.display = display;
    this.problems = [];
  }

  output() {
    return this.driverProcess.said();
  }

  // A session of its own is a browser of its own, with a fresh profile. A browser that does not
  // come up in time is tried once more.
  async openPage() {
    let driver;
    for (let attempt = 1; !driver; attempt++) {
      const starting = new Builder().usingServer(`http://127.0.0.1:${this.port}`).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { args: ['--automation'] },
      }).build();
      let timer;
      const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`WebKitWebDriver started no browser in ${SESSION_TIMEOUT} ms`)),
          SESSION_TIMEOUT);
      });
      try {
        driver = await Promise.race([starting, late]);
      } catch (error) {
        starting.then((late) => late.quit(), () => {});
        if (attempt === 2) {
          throw new Error(`${error.message}; the driver said: ${this.output().slice(-2000)}`);
        }
      } finally {
        clearTimeout(timer);
      }
    }
    // A phone's 9:16: the window is sized until the page inside it is 360x640.
    let width = 360;
    let height = 640;
    for (let i = 0; i < 3; i++) {
      await driver.manage().window().setRect({ width, height });
      const inner = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
      if (inner[0] === 360 && inner[1] === 640) {
        break;
      }
      width += 360 - inner[0];
      height += 640 - inner[1];
    }
    const session = { driver, current: await driver.getWindowHandle() };
    return new WebDriverPage(this, session, session.current);
  }

  async close() {
    this.driverProcess.kill();
    this.display.stop();
  }
}

export async function launchEngine(name) {
  if (name === 'chromium') {
    return new PuppeteerEngine(name, await launchChromium(puppeteer), true, null);
  }
  if (name === 'firefox') {
    const display = await startDisplay();
    try {
      const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX || onPath('firefox-esr', 'apt-get install firefox-esr'),
        headless: false,
        env: { ...process.env, DISPLAY: display.display },
        extraPrefsFirefox: { 'webgl.force-enabled': true, 'media.autoplay.default': 0 },
      });
      return new PuppeteerEngine(name, browser, false, display);
    } catch (error) {
      display.stop();
      throw error;
    }
  }
  if (name === 'webkit') {
    const display = await startDisplay();
    // A port another run took between the look and the driver's start is given up for the next.
    for (let attempt = 1; attempt <= 3; attempt++) {
      let port;
      try {
        port = await testPort();
      } catch (error) {
        display.stop();
        throw error;
      }
      const driver = spawn(process.env.WEBKIT_WEBDRIVER || onPath('WebKitWebDriver', 'apt-get install webkit2gtk-driver'),
        [`--port=${port}`], { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, DISPLAY: display.display } });
      // What it and its browsers say, the last of it kept for a failure's message.
      let said = '';
      const keep = (chunk) => {
        said = (said + chunk).slice(-20_000);
      };
      driver.stdout.on('data', keep);
      driver.stderr.on('data', keep);
      driver.said = () => said;
      let exited = false;
      driver.on('exit', () => {
        exited = true;
      });
      // Ready once it answers its status.
      for (let i = 0; i < 100 && !exited; i++) {
        try {
          if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) {
            return new WebDriverEngine(name, port, driver, display);
          }
        } catch {
          // not listening yet
        }
        await sleep(50);
      }
      driver.kill();
      if (!exited || attempt === 3) {
        display.stop();
        throw new Error(`WebKitWebDriver did not start on port ${port}: ${said.slice(-2000)}`);
      }
    }
  }
  throw new Error(`unknown browser engine ${name} (chromium, firefox or webkit)`);
}
