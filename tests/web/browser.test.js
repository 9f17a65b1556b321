// The web build in a real browser: headless Chromium (WebGL 1 on SwiftShader) loads the page from
// a local server and plays it as a person on a phone would, with touches, tilt and reloads.
//   PIM_WEB_SITE       the built site (default build/web)
//   PIM_NATIVE_PLAYER  the native player, whose headless title picture the page's must match
//   PIM_WEB_SHOTS      where the pictures of the page go (default build/web-tests/shots)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../tools/web/serve.js');

const root = path.resolve(__dirname, '../..');
const site = process.env.PIM_WEB_SITE || path.join(root, 'build/web');
const shots = process.env.PIM_WEB_SHOTS || path.join(root, 'build/web-tests/shots');
const nativePlayer = process.env.PIM_NATIVE_PLAYER || path.join(root, 'build/asan/desktop/pim');
const chromium = process.env.PIM_CHROMIUM || '/usr/bin/chromium';

// The frame of the default device, and where its title's start button is: where the recorded full
// run's first touch went down (window points from the bottom left).
const FRAME = { width: 720, height: 1280 };
const START_BUTTON = (() => {
  const run = fs.readFileSync(path.join(root, 'replays/android-720x1280/full-run.replay'), 'utf8');
  const [, x, y] = /^\d+ down (\S+) (\S+)$/m.exec(run).map(Number);
  return { x, y: FRAME.height - y };
})();
// Title pictures from the page and from the native player may differ a little where the two GL
// implementations round differently: at most this share of pixels may differ by more than
// PIXEL_TOLERANCE in a channel, and the mean difference must stay below MEAN_TOLERANCE.
const PIXEL_TOLERANCE = 40;
const SHARE_TOLERANCE = 0.01;
const MEAN_TOLERANCE = 1.5;
const LOAD_TIMEOUT = 120000;
const REPLAY_TIMEOUT = 15 * 60000;

let browser;
let server;
let brokenServer;
let userDataDir;

function address(of, query = '') {
  return `http://127.0.0.1:${of.address().port}/${query}`;
}

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await serve(site);
  brokenServer = await serve(site, { missing: ['pim.data'] });
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pim-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // This machine's network is closed, and each run starts from a profile of its own.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-default-apps', '--disable-extensions',
    // Frames go on in pages that are not in front.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // Chromium's sandbox refuses to start as root; everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir, args, protocolTimeout: REPLAY_TIMEOUT,
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const s of [server, brokenServer]) if (s) s.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

// A page of a new browser context (storage of its own), logging the page's errors.
async function newPage(context, viewport) {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log('page error:', error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') console.log('page:', message.text());
  });
  await page.setViewport(viewport || { width: FRAME.width, height: FRAME.height });
  return page;
}

// Opens the game and waits until its first frame is drawn (or its load has failed).
async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.pimFirstFrameTime || window.pimLoadError, { timeout: LOAD_TIMEOUT });
  const error = await page.evaluate(() => window.pimLoadError);
  assert.equal(error, undefined, 'the page said: ' + error);
}

function screenOf(page) {
  return page.evaluate(() => Module.ccall('pim_web_screen', 'string'));
}

async function waitForScreen(page, name, timeout = LOAD_TIMEOUT) {
  await page.waitForFunction((wanted) => Module.ccall('pim_web_screen', 'string') === wanted,
    { timeout, polling: 100 }, name);
}

async function agentPosition(page) {
  const text = await page.evaluate(() => Module.ccall('pim_web_agent_position', 'string'));
  assert.notEqual(text, '', 'no room is in play');
  const [x, y] = text.split(' ').map(Number);
  return { x, y };
}

// The next frame the game draws, as PNG bytes (also written to the pictures' folder as `name`).
async function screenshot(page, name) {
  const base64 = await page.evaluate(() => new Promise((resolve, reject) => {
    Module.pimScreenshotTaken = (file, written) => {
      if (!written) return reject(new Error('the frame could not be written'));
      const bytes = FS.readFile(file);
      FS.unlink(file);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      resolve(btoa(text));
    };
    Module.ccall('pim_web_screenshot', null, ['string'], ['/frame.png']);
  }));
  const png = Buffer.from(base64, 'base64');
  fs.writeFileSync(path.join(shots, name), png);
  return png;
}

// How two PNGs of one size differ, decoded by the page's browser.
async function compare(page, a, b) {
  return page.evaluate(async (first, second, tolerance) => {
    async function pixels(base64) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    }
    const [p, q] = [await pixels(first), await pixels(second)];
    if (p.width !== q.width || p.height !== q.height) return { size: [p.width, p.height, q.width, q.height] };
    let over = 0, sum = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(p.data[i + c] - q.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > tolerance) over++;
    }
    const count = p.width * p.height;
    return { over: over / count, mean: sum / (3 * count) };
  }, a.toString('base64'), b.toString('base64'), PIXEL_TOLERANCE);
}

function assertSimilar(difference, what) {
  assert.equal(difference.size, undefined, 'sizes differ: ' + difference.size);
  assert.ok(difference.over <= SHARE_TOLERANCE && difference.mean <= MEAN_TOLERANCE,
    `${what}: ${(difference.over * 100).toFixed(2)} % of pixels by more than ${PIXEL_TOLERANCE}, ` +
    `mean difference ${difference.mean.toFixed(2)}`);
}

// Holds the phone at this tilt (in g: x to the right, y up the screen) as its motion sensor says:
// the standard reports the force that holds the device up, in m/s².
async function tilt(page, x, y) {
  await page.evaluate((gx, gy) => {
    const g = 9.80665;
    clearInterval(window.pimTestTilt);
    const send = () => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: -gx * g, y: -gy * g, z: g * Math.sqrt(Math.max(0, 1 - gx * gx - gy * gy)) },
      interval: 16,
    }));
    send();
    window.pimTestTilt = setInterval(send, 16);
  }, x, y);
}

test('the title appears, drawn as the native player draws it, on a screen of twice the density', async () => {
  const context = await browser.createBrowserContext();
  try {
    // 360 × 640 CSS pixels at a device pixel ratio of 2: a frame of the default device's 720 × 1280.
    const page = await newPage(context, { width: FRAME.width / 2, height: FRAME.height / 2, deviceScaleFactor: 2 });
    await openGame(page, address(server));
    await waitForScreen(page, 'title');
    const web = await screenshot(page, 'title.png');

    const reference = path.join(shots, 'title-native.png');
    execFileSync(nativePlayer, ['--headless', '--device', 'android-720x1280', '--frames', '30',
      '--data-dir', fs.mkdtempSync(path.join(os.tmpdir(), 'pim-native-')), '--screenshot', reference],
    { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
    const difference = await compare(page, web, fs.readFileSync(reference));
    assertSimilar(difference, 'the page\'s title differs from the native one');

    // The browser takes the GL context away and gives it back: the game rebuilds what it drew.
    await page.evaluate(() => new Promise((resolve) => {
      const canvas = document.getElementById('canvas');
      const lose = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      canvas.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext()), { once: true });
      canvas.addEventListener('webglcontextrestored', () => resolve(), { once: true });
      lose.loseContext();
    }));
    const restored = await screenshot(page, 'title-restored.png');
    assertSimilar(await compare(page, restored, fs.readFileSync(reference)), 'the title after the context came back differs');
  } finally {
    await context.close();
  }
});

test('in a window of another shape a tap on start reaches the game, and a tilt moves the agent', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await newPage(context);
    await openGame(page, address(server));
    await waitForScreen(page, 'title');
    // The window turns wide: the frame keeps its shape, with bars at the sides.
    const wide = { width: 1000, height: 700 };
    await page.setViewport(wide);
    const scale = wide.height / FRAME.height;
    const left = (wide.width - FRAME.width * scale) / 2;
    await page.touchscreen.tap(left + START_BUTTON.x * scale, START_BUTTON.y * scale);
    await waitForScreen(page, 'game');
    // Browsers let a page play sound once it has been touched.
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
      Module.SDL2.audioContext.state === 'running', { timeout: LOAD_TIMEOUT });

    // The agent walks in; the run starts with a touch and the room with a forward tilt.
    await page.waitForFunction(() => {
      const now = Module.ccall('pim_web_agent_position', 'string');
      const same = now !== '' && now === window.pimTestLast;
      window.pimTestLast = now;
      return same;
    }, { timeout: LOAD_TIMEOUT, polling: 500 });
    await screenshot(page, 'room.png');
    const standing = await agentPosition(page);
    await page.touchscreen.tap(wide.width / 2, wide.height / 2);
    await tilt(page, 0, 0.6);
    await page.waitForFunction((y) => {
      const [, now] = Module.ccall('pim_web_agent_position', 'string').split(' ').map(Number);
      return now > y + 20;
    }, { timeout: LOAD_TIMEOUT, polling: 50 }, standing.y);
    await tilt(page, 0, 0);
    const moved = await agentPosition(page);
    assert.ok(Math.abs(moved.x - standing.x) < 5, `a forward tilt moved the agent sideways: ${standing.x} -> ${moved.x}`);

    // On a computer the arrow keys tilt: back down, the way it came.
    await page.evaluate(() => clearInterval(window.pimTestTilt));
    await page.keyboard.down('ArrowDown');
    await page.waitForFunction((y) => {
      const [, now] = Module.ccall('pim_web_agent_position', 'string').split(' ').map(Number);
      return now < y - 10;
    }, { timeout: LOAD_TIMEOUT, polling: 50 }, moved.y);
    await page.keyboard.up('ArrowDown');
    await screenshot(page, 'room-moved.png');
  } finally {
    await context.close();
  }
});

test('the recorded full run plays to the result as recorded, and its best time outlives a reload', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await newPage(context);
    await openGame(page, address(server, '?demo&fast&saved'));
    await page.waitForFunction(() => Module.pimReplayResult, { timeout: REPLAY_TIMEOUT, polling: 1000 });
    const outcome = await page.evaluate(() => Module.pimReplayResult);
    assert.equal(outcome.asRecorded, true, outcome.message);
    assert.equal(outcome.screen, 'result');
    const recording = fs.readFileSync(path.join(site, 'demo.replay'), 'utf8');
    const lastHash = Math.max(...[...recording.matchAll(/^(\d+) hash /gm)].map((m) => Number(m[1])));
    assert.equal(outcome.lastMatchedFrame, lastHash, 'not every recorded state was checked');
    await screenshot(page, 'result.png');

    // The saved data reach the browser's storage, and come back after a reload.
    await page.waitForFunction(() => Module.pimSavedDataCopies > 0 && !Module.pimSavedDataPending,
      { timeout: LOAD_TIMEOUT });
    await openGame(page, address(server));
    await waitForScreen(page, 'title');
    const store = await page.evaluate(() => FS.readFile('/data/UserDefault.plist', { encoding: 'utf8' }));
    const best = /<key>Pim_BestScore_Point_1<\/key>\s*<real>([^<]+)<\/real>/.exec(store);
    assert.ok(best, 'no best time after the reload:\n' + store);
    assert.ok(Number(best[1]) > 60, 'best time ' + best[1]);

    // A second tab of the game on this origin would save over the first one's data: it says so.
    const second = await newPage(context);
    await second.goto(address(server));
    await second.waitForFunction(() => window.pimLoadError, { timeout: LOAD_TIMEOUT });
    assert.match(await second.$eval('#message', (m) => m.textContent), /already open in another tab/);
  } finally {
    await context.close();
  }
});

test('a load that fails, or a browser without WebGL, is said on the page', async (t) => {
  const context = await browser.createBrowserContext();
  try {
    const cases = [
      { name: 'missing assets', url: address(brokenServer), says: /could not load: pim\.data: 404/ },
      { name: 'no WebGL', url: address(server), noWebGL: true, says: /cannot show the game: WebGL/ },
    ];
    for (const c of cases) {
      await t.test(c.name, async () => {
        const page = await newPage(context);
        if (c.noWebGL) {
          await page.evaluateOnNewDocument(() => {
            const real = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
              return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
            };
          });
        }
        await page.goto(c.url);
        await page.waitForFunction(() => window.pimLoadError, { timeout: LOAD_TIMEOUT });
        const message = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
        assert.match(message, c.says);
        assert.equal(await page.$eval('#canvas', (canvas) => canvas.hidden), true, 'a blank canvas is still shown');
        await page.close();
      });
    }
  } finally {
    await context.close();
  }
});
