#!/usr/bin/env node
// The web build beside the native player, measured in one run:
//   - download size: the site's files as a server sends them gzip- or brotli-compressed, beside
//     the native library and the assets it ships with, compressed the same way;
//   - first title frame: from the start of the page's navigation to the first frame drawn (a fresh
//     browser profile each time, files from a local server), beside the native player from process
//     start to its exit after one headless title frame;
//   - frame time in room 15: each frame of the recorded full run while room 15 is in play (update
//     and drawing on SwiftShader), beside the native headless player replaying room 15 alone
//     (llvmpipe), its start-up taken off.
// Usage: node bench/web/web_bench.js [runs] [SITE...]   (default: 5 runs of build/web and, when
// built with tools/web.sh --threads, build/web-threads)
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(__dirname, '../..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const { serve } = require(path.join(root, 'tools/web/serve.js'));

const args = process.argv.slice(2);
const runs = Number(args[0]) || 5;
let sites = args.slice(1);
if (!sites.length) {
  sites = ['build/web', 'build/web-threads'].map((s) => path.join(root, s)).filter((s) => fs.existsSync(path.join(s, 'pim.js')));
}
const native = path.join(root, 'build/release/desktop/pim');
const nativeLibrary = path.join(root, 'build/release/libpim.so');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(0) + ' KB';

function compressedSizes(files) {
  let raw = 0, gzip = 0, brotli = 0;
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, gzip, brotli };
}

function filesUnder(dir, skip = () => false) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (skip(full)) return [];
    return entry.isDirectory() ? filesUnder(full, skip) : [full];
  });
}

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pim-bench-'));
  const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir, args: flags,
    protocolTimeout: 15 * 60000 });
  return { browser, done: async () => { await browser.close(); fs.rmSync(userDataDir, { recursive: true, force: true }); } };
}

async function webFigures(site) {
  const server = await serve(site);
  const url = (query) => `http://127.0.0.1:${server.address().port}/${query}`;
  const firstFrames = [];
  for (let i = 0; i < runs; i++) {
    const { browser, done } = await launch();
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 1280 });
    await page.goto(url(''));
    await page.waitForFunction(() => window.pimFirstFrameTime || window.pimLoadError, { timeout: 120000 });
    firstFrames.push(await page.evaluate(() => window.pimFirstFrameTime));
    await done();
  }
  const { browser, done } = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 720, height: 1280 });
  await page.goto(url('?demo&fast&timed'));
  await page.waitForFunction(() => window.Module && Module.pimReplayResult, { timeout: 15 * 60000, polling: 1000 });
  const outcome = await page.evaluate(() => Module.pimReplayResult);
  await done();
  server.close();
  if (!outcome.asRecorded) throw new Error(outcome.message);
  const files = fs.readdirSync(site).filter((f) => !f.endsWith('.replay')).map((f) => path.join(site, f));
  return { size: compressedSizes(files), firstFrame: median(firstFrames), room15: outcome.roomFrames['15'] };
}

function seconds(command, argv) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, argv, { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  if (result.status !== 0) throw new Error(`${command} ${argv.join(' ')}: status ${result.status}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

function nativeFigures() {
  if (!fs.existsSync(native)) return null;
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'pim-bench-native-'));
  const start = [];
  for (let i = 0; i < runs; i++) start.push(seconds(native, ['--headless', '--frames', '1', '--data-dir', data]));
  const replay = path.join(root, 'replays/android-720x1280/room-15.replay');
  const frames = Math.max(...[...fs.readFileSync(replay, 'utf8').matchAll(/^(\d+) /gm)].map((m) => Number(m[1]))) + 1;
  const room = [];
  for (let i = 0; i < Math.min(runs, 3); i++) room.push(seconds(native, ['--headless', '--replay', replay]));
  fs.rmSync(data, { recursive: true, force: true });
  const assets = filesUnder(path.join(root, 'assets'), (f) => f.endsWith('README.md') || f.endsWith(path.sep + 'iphone'));
  const shipped = fs.existsSync(nativeLibrary) ? [nativeLibrary, ...assets] : null;
  return {
    size: shipped && compressedSizes(shipped),
    firstFrame: median(start),
    room15: { frames, meanMs: (median(room) - median(start)) / frames },
  };
}

(async () => {
  const rows = [];
  for (const site of sites) rows.push([path.relative(root, site), await webFigures(site)]);
  const nat = nativeFigures();
  if (nat) rows.push(['native player', nat]);
  console.log(`web build vs native player, ${runs} runs each (medians)`);
  for (const [name, f] of rows) {
    const size = f.size ? `raw ${kb(f.size.raw)}, gzip ${kb(f.size.gzip)}, brotli ${kb(f.size.brotli)}` : 'n/a';
    console.log(`${name.padEnd(18)} download ${size}`);
    console.log(`${''.padEnd(18)} first title frame ${f.firstFrame.toFixed(0)} ms`);
    console.log(`${''.padEnd(18)} room 15 frame ${f.room15.meanMs.toFixed(2)} ms mean` +
      (f.room15.p95Ms !== undefined ? `, 95th percentile ${f.room15.p95Ms.toFixed(2)} ms, longest ${f.room15.maxMs.toFixed(1)} ms` : '') +
      ` (${f.room15.frames} frames)`);
  }
  if (nat) {
    const web = rows[0][1];
    console.log(`ratios (${rows[0][0]} / native): download brotli ${(web.size.brotli / nat.size.brotli).toFixed(2)}, ` +
      `first title frame ${(web.firstFrame / nat.firstFrame).toFixed(2)}, room 15 frame ${(web.room15.meanMs / nat.room15.meanMs).toFixed(2)}`);
  }
})().catch((error) => {
  console.error('web_bench: ' + error.message);
  process.exit(1);
});
