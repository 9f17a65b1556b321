'use strict';
// Small additive synthesizer: renders notes into a mono float buffer and writes
// 16-bit WAV files. Everything is deterministic (the noise generator is seeded).

const RATE = 22050;

function noteFreq(name) {
  // "A4", "C#3", "Eb5"
  const m = /^([A-G])([#b]?)(-?\d)$/.exec(name);
  if (!m) throw new Error(`bad note ${name}`);
  const base = { C: -9, D: -7, E: -5, F: -4, G: -2, A: 0, B: 2 }[m[1]];
  const acc = m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0;
  const semis = base + acc + (Number(m[3]) - 4) * 12;
  return 440 * Math.pow(2, semis / 12);
}

function makeNoise(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return (s / 4294967296) * 2 - 1;
  };
}

const WAVES = {
  sine: (p) => Math.sin(2 * Math.PI * p),
  triangle: (p) => { const f = p - Math.floor(p); return f < 0.5 ? 4 * f - 1 : 3 - 4 * f; },
  // Soft square: a few odd harmonics, so it stays free of aliasing at this rate.
  square: (p) => {
    let v = 0;
    for (let k = 1; k <= 7; k += 2) v += Math.sin(2 * Math.PI * p * k) / k;
    return v * 0.9;
  },
  // Bell-like: sine with a quiet upper partial.
  bell: (p) => Math.sin(2 * Math.PI * p) + 0.35 * Math.sin(2 * Math.PI * p * 2.76) + 0.15 * Math.sin(2 * Math.PI * p * 5.4),
  organ: (p) => Math.sin(2 * Math.PI * p) + 0.5 * Math.sin(4 * Math.PI * p) + 0.25 * Math.sin(6 * Math.PI * p),
};

class Track {
  constructor(seconds, { loop = false } = {}) {
    this.length = Math.round(seconds * RATE);
    this.data = new Float64Array(this.length);
    this.loop = loop;
  }

  add(i, v) {
    if (this.loop) {
      this.data[((i % this.length) + this.length) % this.length] += v;
    } else if (i >= 0 && i < this.length) {
      this.data[i] += v;
    }
  }

  // A tone: start and duration in seconds, frequency in Hz (or a note name),
  // attack/release in seconds; glide multiplies the frequency over the note.
  tone(start, dur, freq, { wave = 'sine', vol = 0.3, attack = 0.005, release = 0.08, decay = 0, glide = 1, vibrato = 0 } = {}) {
    const f0 = typeof freq === 'string' ? noteFreq(freq) : freq;
    const fn = WAVES[wave];
    const n = Math.round((dur + release) * RATE);
    const s0 = Math.round(start * RATE);
    let phase = 0;
    for (let i = 0; i < n; i++) {
      const t = i / RATE;
      let env = t < attack ? t / attack : 1;
      if (decay > 0) env *= Math.exp(-t / decay);
      if (t > dur) env *= Math.max(0, 1 - (t - dur) / release);
      const f = f0 * Math.pow(glide, Math.min(1, t / dur)) * (1 + vibrato * Math.sin(2 * Math.PI * 5.5 * t));
      phase += f / RATE;
      this.add(s0 + i, fn(phase) * env * vol);
    }
  }

  // Filtered noise burst; cutoff in Hz (one-pole low pass), optional high pass.
  noise(start, dur, { vol = 0.3, attack = 0.002, decay = 0.05, cutoff = 4000, highpass = 0, seed = 7, sweep = 1 } = {}) {
    const rnd = makeNoise(seed);
    const n = Math.round(dur * RATE);
    const s0 = Math.round(start * RATE);
    let lp = 0;
    let hpPrev = 0;
    let hpOut = 0;
    for (let i = 0; i < n; i++) {
      const t = i / RATE;
      const c = cutoff * Math.pow(sweep, t / dur);
      const a = 1 - Math.exp((-2 * Math.PI * c) / RATE);
      lp += a * (rnd() - lp);
      let v = lp;
      if (highpass > 0) {
        const rc = 1 / (2 * Math.PI * highpass);
        const k = rc / (rc + 1 / RATE);
        hpOut = k * (hpOut + v - hpPrev);
        hpPrev = v;
        v = hpOut;
      }
      let env = t < attack ? t / attack : Math.exp(-(t - attack) / decay);
      env *= Math.min(1, (dur - t) / 0.005);
      this.add(s0 + i, v * env * vol);
    }
  }

  peak() {
    let p = 0;
    for (const v of this.data) p = Math.max(p, Math.abs(v));
    return p;
  }

  // 16-bit mono WAV, normalised to the given peak (0..1).
  toWav(peak = 0.89) {
    const gain = peak / (this.peak() || 1);
    const buf = Buffer.alloc(44 + this.length * 2);
    buf.write('RIFF', 0);
    buf.writeUInt32LE(36 + this.length * 2, 4);
    buf.write('WAVEfmt ', 8);
    buf.writeUInt32LE(16, 16);
    buf.writeUInt16LE(1, 20);
    buf.writeUInt16LE(1, 22);
    buf.writeUInt32LE(RATE, 24);
    buf.writeUInt32LE(RATE * 2, 28);
    buf.writeUInt16LE(2, 32);
    buf.writeUInt16LE(16, 34);
    buf.write('data', 36);
    buf.writeUInt32LE(this.length * 2, 40);
    for (let i = 0; i < this.length; i++) {
      const v = Math.max(-1, Math.min(1, this.data[i] * gain));
      buf.writeInt16LE(Math.round(v * 32767), 44 + i * 2);
    }
    return buf;
  }
}

module.exports = { Track, RATE, noteFreq };
