'use strict';
// Loudness of a mono sound, as ITU-R BS.1770-4 measures it (the EBU R 128
// meter): K-weighting (a high shelf round 1.7 kHz and a high pass round
// 38 Hz), mean square over 400 ms blocks every 100 ms, gated at -70 LUFS and
// then 10 LU below the mean of the blocks that pass. A sound shorter than one
// block is measured as one block of its own length. Also the plain RMS and the
// peak, in dBFS. Samples are floats in -1..1.
// Usage: node lib/loudness.js [FILE.mp3 ...]   (default: every MP3 in assets/)
// decodes each file with mpg123, the decoder of the game's audio library, and
// prints its length and levels.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const ABSOLUTE_GATE = -70;
const RELATIVE_GATE = -10;

// The two K-weighting stages for any sample rate, from the analogue prototype
// the standard's 48 kHz coefficients come from.
function kWeighting(rate) {
  let K = Math.tan((Math.PI * 1681.974450955533) / rate);
  const Vh = Math.pow(10, 3.999843853973347 / 20);
  const Vb = Math.pow(Vh, 0.4996667741545416);
  let Q = 0.7071752369554196;
  let a0 = 1 + K / Q + K * K;
  const shelf = {
    b: [(Vh + (Vb * K) / Q + K * K) / a0, (2 * (K * K - Vh)) / a0, (Vh - (Vb * K) / Q + K * K) / a0],
    a: [(2 * (K * K - 1)) / a0, (1 - K / Q + K * K) / a0],
  };
  K = Math.tan((Math.PI * 38.13547087602444) / rate);
  Q = 0.5003270373238773;
  a0 = 1 + K / Q + K * K;
  const highPass = { b: [1, -2, 1], a: [(2 * (K * K - 1)) / a0, (1 - K / Q + K * K) / a0] };
  return [shelf, highPass];
}

function biquad(x, { b, a }) {
  const y = new Float64Array(x.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let i = 0; i < x.length; i++) {
    const v = b[0] * x[i] + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
    x2 = x1;
    x1 = x[i];
    y2 = y1;
    y1 = v;
    y[i] = v;
  }
  return y;
}

const lufs = (meanSquare) => -0.691 + 10 * Math.log10(meanSquare);
const dbfs = (v) => 20 * Math.log10(v);

function measure(samples, rate) {
  const k = kWeighting(rate).reduce(biquad, Float64Array.from(samples));
  const block = Math.round(0.4 * rate);
  const hop = Math.round(0.1 * rate);
  const blocks = [];
  const meanSquare = (from, to) => {
    let s = 0;
    for (let i = from; i < to; i++) s += k[i] * k[i];
    return s / (to - from);
  };
  if (k.length <= block) {
    blocks.push(meanSquare(0, k.length));
  } else {
    for (let at = 0; at + block <= k.length; at += hop) blocks.push(meanSquare(at, at + block));
  }
  const loud = blocks.filter((z) => lufs(z) > ABSOLUTE_GATE);
  const mean = (zs) => zs.reduce((a, b) => a + b, 0) / zs.length;
  let integrated = -Infinity;
  if (loud.length) {
    const gate = lufs(mean(loud)) + RELATIVE_GATE;
    const kept = loud.filter((z) => lufs(z) > gate);
    integrated = lufs(mean(kept));
  }
  let square = 0;
  let peak = 0;
  for (const v of samples) {
    square += v * v;
    peak = Math.max(peak, Math.abs(v));
  }
  return { integrated, rms: dbfs(Math.sqrt(square / samples.length)), peak: dbfs(peak) };
}

// Samples of a 16-bit mono WAV as floats.
function readWav(file) {
  const b = fs.readFileSync(file);
  if (b.readUInt16LE(22) !== 1 || b.readUInt16LE(34) !== 16) throw new Error(`${file}: not 16-bit mono`);
  let at = 12;
  while (b.toString('ascii', at, at + 4) !== 'data') at += 8 + b.readUInt32LE(at + 4);
  const n = b.readUInt32LE(at + 4) / 2;
  const x = new Float64Array(n);
  for (let i = 0; i < n; i++) x[i] = b.readInt16LE(at + 8 + 2 * i) / 32768;
  return { x, rate: b.readUInt32LE(24) };
}

// Decodes an MP3 with mpg123 (which honours the encoder delay and padding the
// file records) into a WAV in `work` and reads it back.
function decodeMp3(mp3, work) {
  const wav = path.join(work, `${path.basename(mp3)}.decoded.wav`);
  execFileSync('mpg123', ['-q', '-w', wav, mp3]);
  return readWav(wav);
}

module.exports = { measure, readWav, decodeMp3 };

if (require.main === module) {
  const assets = path.resolve(__dirname, '..', '..', '..', 'assets');
  const files = process.argv.length > 2 ? process.argv.slice(2) : fs.readdirSync(assets).filter((f) => f.endsWith('.mp3')).sort().map((f) => path.join(assets, f));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pim-loudness-'));
  for (const file of files) {
    const { x, rate } = decodeMp3(file, work);
    const m = measure(x, rate);
    console.log(`${path.basename(file).padEnd(28)} ${String(x.length).padStart(7)} samples  ${m.integrated.toFixed(1).padStart(6)} LUFS  RMS ${m.rms.toFixed(1).padStart(6)} dBFS  peak ${m.peak.toFixed(1).padStart(5)} dBFS`);
  }
  fs.rmSync(work, { recursive: true, force: true });
}
