'use strict';
// Composes the music and the sound effects, writes them as WAV into a work
// folder, brings each to its loudness and encodes it to MP3 with lame (mono;
// music about 48 kbit/s, effects 32), then decodes every file again with mpg123
// and stops if one does not come back sample for sample as long as it went in,
// off its loudness target or too near full scale.
// Usage: node sounds.js OUT_DIR

const fs = require('fs');
const path = require('path');
const os = require('os');
const { execFileSync } = require('child_process');
const { Track, noteFreq } = require('./lib/synth');
const { measure, readWav, decodeMp3 } = require('./lib/loudness');

// ---- music helpers ---------------------------------------------------------

// Plays a line of notes: "A3 . E3 -" where "." is a rest and "-" holds the
// previous note one more step.
function line(track, start, step, text, opts) {
  const tokens = text.trim().split(/\s+/);
  let i = 0;
  while (i < tokens.length) {
    const tok = tokens[i];
    let len = 1;
    while (tokens[i + len] === '-') len++;
    if (tok !== '.' && tok !== '-') {
      for (const n of tok.split('+')) track.tone(start + i * step, len * step * (opts.gate || 0.9), n, opts);
    }
    i += len;
  }
  return tokens.length * step;
}

function drums(track, start, step, text, kinds) {
  const tokens = text.trim().split(/\s+/);
  tokens.forEach((tok, i) => {
    if (tok !== '.' && kinds[tok]) kinds[tok](track, start + i * step, i);
  });
}

const KIT = {
  h: (t, at, i) => t.noise(at, 0.05, { vol: 0.05, decay: 0.015, cutoff: 9000, highpass: 5000, seed: 11 + i }),
  k: (t, at) => t.tone(at, 0.12, 110, { wave: 'sine', vol: 0.5, attack: 0.002, release: 0.05, decay: 0.06, glide: 0.45 }),
  s: (t, at, i) => t.noise(at, 0.14, { vol: 0.16, decay: 0.05, cutoff: 5000, highpass: 900, seed: 31 + i }),
  t: (t, at, i) => t.noise(at, 0.04, { vol: 0.08, decay: 0.012, cutoff: 6000, highpass: 2500, seed: 51 + i }),
};

// In-game: sneaking in A minor, 112 bpm, eight bars; staccato bass, plucky
// muted melody, ticking hats.
function bgmInGame() {
  const beat = 60 / 112;
  const step = beat / 2; // eighth notes
  const bars = 8;
  const t = new Track(bars * 4 * beat, { loop: true });
  const bass = {
    wave: 'triangle', vol: 0.32, attack: 0.004, release: 0.05, gate: 0.55,
  };
  const bassBars = [
    'A2 . A2 . E2 . A2 C3', 'A2 . A2 . E2 . G2 G#2',
    'F2 . F2 . C3 . F2 A2', 'E2 . E2 . B2 . E2 G#2',
  ];
  for (let b = 0; b < bars; b++) line(t, b * 4 * beat, step, bassBars[b % 4], bass);
  const lead = { wave: 'square', vol: 0.09, attack: 0.004, release: 0.06, gate: 0.45, decay: 0.25 };
  const melody = [
    'E4 . . C4 D4 . E4 .', 'A4 . G4 . E4 . . .',
    'F4 . E4 . D4 . C4 .', 'B3 . C4 D4 E4 . . .',
    'E4 . . C4 D4 . E4 .', 'C5 . B4 . A4 . G4 .',
    'F4 . A4 . G4 . F4 .', 'E4 . D#4 . E4 . . .',
  ];
  melody.forEach((m, b) => line(t, b * 4 * beat, step, m, lead));
  const pad = { wave: 'organ', vol: 0.035, attack: 0.3, release: 0.4, gate: 1 };
  const chords = ['A3+C4+E4', 'A3+C4+E4', 'F3+A3+C4', 'E3+G#3+B3'];
  for (let b = 0; b < bars; b++) line(t, b * 4 * beat, 4 * beat, chords[b % 4], pad);
  for (let b = 0; b < bars; b++) {
    drums(t, b * 4 * beat, step / 2, 'k . h . t . h . k . h . t . h h', KIT);
  }
  return t;
}

// Title: bright and bouncy in C major, 128 bpm, eight bars.
function bgmTitle() {
  const beat = 60 / 128;
  const step = beat / 2;
  const bars = 8;
  const t = new Track(bars * 4 * beat, { loop: true });
  const bass = { wave: 'triangle', vol: 0.34, attack: 0.004, release: 0.05, gate: 0.6 };
  const bassBars = [
    'C3 . G2 . C3 . G2 .', 'A2 . E2 . A2 . E2 .',
    'F2 . C3 . F2 . C3 .', 'G2 . D3 . G2 . B2 .',
  ];
  for (let b = 0; b < bars; b++) line(t, b * 4 * beat, step, bassBars[b % 4], bass);
  const bell = { wave: 'bell', vol: 0.12, attack: 0.003, release: 0.2, gate: 0.8, decay: 0.5 };
  const melody = [
    'E5 . G5 . C6 - B5 A5', 'G5 . E5 . C5 - - .',
    'F5 . A5 . C6 - A5 F5', 'G5 - - . D5 . G5 .',
    'E5 . G5 . C6 - D6 E6', 'D6 . C6 . A5 - - .',
    'F5 . A5 G5 F5 . E5 D5', 'C5 - - . G4 . . .',
  ];
  melody.forEach((m, b) => line(t, b * 4 * beat, step, m, bell));
  const chordsOpts = { wave: 'square', vol: 0.035, attack: 0.01, release: 0.05, gate: 0.35 };
  const chords = ['C4+E4+G4', 'A3+C4+E4', 'F3+A3+C4', 'G3+B3+D4'];
  for (let b = 0; b < bars; b++) {
    line(t, b * 4 * beat, step, `. ${chords[b % 4]} . ${chords[b % 4]} . ${chords[b % 4]} . ${chords[b % 4]}`, chordsOpts);
  }
  for (let b = 0; b < bars; b++) drums(t, b * 4 * beat, step / 2, 'k . h . s . h . k . h k s . h h', KIT);
  return t;
}

// Result: calm, 84 bpm, F major arpeggios over soft pads, eight bars.
function bgmResult() {
  const beat = 60 / 84;
  const step = beat / 2;
  const bars = 8;
  const t = new Track(bars * 4 * beat, { loop: true });
  const pad = { wave: 'organ', vol: 0.05, attack: 0.5, release: 0.8, gate: 1 };
  const chords = ['F3+A3+C4', 'D3+F3+A3', 'Bb2+D3+F3', 'C3+E3+G3'];
  const roots = ['F2', 'D2', 'Bb2', 'C3'];
  for (let b = 0; b < bars; b++) {
    line(t, b * 4 * beat, 4 * beat, chords[b % 4], pad);
    line(t, b * 4 * beat, 2 * beat, `${roots[b % 4]} ${roots[b % 4]}`, { wave: 'sine', vol: 0.28, attack: 0.01, release: 0.3, gate: 0.9 });
  }
  const arp = { wave: 'bell', vol: 0.08, attack: 0.003, release: 0.3, gate: 0.9, decay: 0.6 };
  const arps = [
    'F4 A4 C5 A4 F5 C5 A4 C5', 'D4 F4 A4 F4 D5 A4 F4 A4',
    'Bb3 D4 F4 D4 Bb4 F4 D4 F4', 'C4 E4 G4 E4 C5 G4 E4 G4',
  ];
  for (let b = 0; b < bars; b++) line(t, b * 4 * beat, step, arps[b % 4], arp);
  const lead = { wave: 'sine', vol: 0.12, attack: 0.03, release: 0.3, gate: 0.95, vibrato: 0.004 };
  const melody = [
    'C5 - - - A4 - C5 -', 'D5 - - - - - . .',
    'F5 - - - D5 - Bb4 -', 'C5 - - - - - . .',
    'A5 - - - G5 - F5 -', 'F5 - - - D5 - . .',
    'D5 - - - F5 - E5 -', 'C5 - - - - - . .',
  ];
  melody.forEach((m, b) => line(t, b * 4 * beat, step, m, lead));
  return t;
}

// ---- effects ---------------------------------------------------------------

function seEnter() {
  const t = new Track(0.16);
  t.tone(0, 0.05, 'E6', { wave: 'square', vol: 0.25, attack: 0.002, release: 0.03 });
  t.tone(0.05, 0.07, 'B6', { wave: 'square', vol: 0.22, attack: 0.002, release: 0.04 });
  return t;
}

function seAlarm() {
  const t = new Track(0.5);
  t.tone(0, 0.22, 880, { wave: 'square', vol: 0.3, attack: 0.005, release: 0.02, glide: 1.25 });
  t.tone(0.24, 0.22, 880, { wave: 'square', vol: 0.3, attack: 0.005, release: 0.02, glide: 1.25 });
  return t;
}

function seDoorOpen() {
  const t = new Track(0.55);
  t.noise(0, 0.5, { vol: 0.5, attack: 0.06, decay: 0.25, cutoff: 600, sweep: 5, seed: 3 });
  t.tone(0, 0.1, 'C6', { wave: 'bell', vol: 0.08, attack: 0.002, release: 0.15, decay: 0.1 });
  return t;
}

function seDoorClose() {
  const t = new Track(0.4);
  t.noise(0, 0.25, { vol: 0.4, attack: 0.02, decay: 0.08, cutoff: 2500, sweep: 0.2, seed: 5 });
  t.tone(0.18, 0.12, 90, { wave: 'sine', vol: 0.6, attack: 0.002, release: 0.06, decay: 0.05, glide: 0.7 });
  t.noise(0.18, 0.1, { vol: 0.3, attack: 0.001, decay: 0.02, cutoff: 1500, seed: 9 });
  return t;
}

function seFoot(seed, pitch) {
  const t = new Track(0.09);
  t.noise(0, 0.08, { vol: 0.5, attack: 0.003, decay: 0.018, cutoff: 1400 * pitch, highpass: 120, seed });
  t.tone(0, 0.03, 150 * pitch, { wave: 'sine', vol: 0.25, attack: 0.002, release: 0.02, decay: 0.02, glide: 0.7 });
  return t;
}

function jingle() {
  const t = new Track(2.6);
  const step = 0.12;
  const brass = { wave: 'square', vol: 0.16, attack: 0.01, release: 0.12, gate: 0.9 };
  line(t, 0, step, 'C5 E5 G5 C6 - . G5 C6 - - - - - - - -', brass);
  line(t, 0, step, 'E4 G4 C5 E5 - . C5 E5 - - - - - - - -', { ...brass, vol: 0.08 });
  line(t, 0, step * 8, 'C3 C3+G3', { wave: 'triangle', vol: 0.3, attack: 0.01, release: 0.3, gate: 0.95 });
  for (let i = 0; i < 6; i++) {
    t.tone(1.0 + i * 0.11, 0.1, noteFreq('C6') * Math.pow(2, [0, 4, 7, 12, 16, 19][i] / 12),
      { wave: 'bell', vol: 0.06, attack: 0.002, release: 0.4, decay: 0.3 });
  }
  drums(t, 0, step, 'k . . k . . k k . . . . . . . .', KIT);
  return t;
}

// ---- encoding --------------------------------------------------------------

// Loudness targets in LUFS, measured on the one channel of the file (a stereo
// meter reads a mono file played on both speakers 3 LU higher). The music sits
// at one level; the alarm is the loudest sound, 4 LU over the music; the
// fanfare a little over it; doors and the button at the music's level;
// footsteps, heard five times a second while walking, under it.
const MUSIC = -19;
const TARGETS = {
  music: MUSIC,
  alarm: MUSIC + 4,
  fanfare: MUSIC + 2,
  effect: MUSIC,
  footstep: MUSIC - 4,
};
// Every file lands within this of its target, and no decoded sample comes
// nearer full scale than the peak ceiling (dBFS).
const TOLERANCE = 0.5;
const PEAK_CEILING = -0.5;

const SOUNDS = [
  { name: 'BGM_Title', make: bgmTitle, kbps: 48, music: true, level: 'music' },
  { name: 'BGM_InGame', make: bgmInGame, kbps: 48, music: true, level: 'music' },
  { name: 'BGM_Result', make: bgmResult, kbps: 48, music: true, level: 'music' },
  { name: 'SE_Enter', make: seEnter, kbps: 32, level: 'effect' },
  { name: 'SE_Alarm', make: seAlarm, kbps: 32, level: 'alarm' },
  { name: 'SE_DoorOpen', make: seDoorOpen, kbps: 32, level: 'effect' },
  { name: 'SE_DoorClose', make: seDoorClose, kbps: 32, level: 'effect' },
  { name: 'SE_FootL', make: () => seFoot(21, 1.0), kbps: 32, level: 'footstep' },
  { name: 'SE_FootR', make: () => seFoot(22, 0.9), kbps: 32, level: 'footstep' },
  { name: 'Jingle_Congratulation', make: jingle, kbps: 48, level: 'fanfare' },
];

// Encodes with lame in average-bitrate mode, which always writes the LAME
// header frame (a constant-bitrate frame this small has no room for it): the
// encoder delay and padding in it let mpg123, the decoder the game's audio
// library uses, return exactly the samples that went in, so the music loops
// without a gap. Decodes the result again with mpg123 to prove it.
function encode(wav, mp3, kbps, work) {
  execFileSync('lame', ['--quiet', '-m', 'm', '--abr', String(kbps), '--resample', '22.05', '--noreplaygain', wav, mp3]);
  return decodeMp3(mp3, work);
}

function dB(v) {
  const r = Math.round(v * 10) / 10 || 0;
  return `${r >= 0 ? '+' : ''}${r.toFixed(1)}`;
}

function main(outDir) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pim-sounds-'));
  fs.mkdirSync(outDir, { recursive: true });
  for (const s of SOUNDS) {
    const raw = path.join(work, `${s.name}.raw.wav`);
    const wav = path.join(work, `${s.name}.wav`);
    const track = s.make();
    fs.writeFileSync(raw, track.toWav(0.8));
    // Music gets a touch of room. The loop is played twice through the reverb
    // and the second pass kept, so the echo of the end rings into the start.
    // -R keeps sox repeatable, -D turns dither off.
    const n = `${track.length}s`;
    const fx = s.music ? ['repeat', '1', 'reverb', '25', '50', '60', 'channels', '1', 'trim', n, n] : [];
    execFileSync('sox', ['-R', '-D', raw, wav, ...fx, 'gain', '-n', '-1'], { stdio: ['ignore', 'ignore', 'ignore'] });
    const source = readWav(wav);
    if (source.x.length !== track.length) throw new Error(`${s.name}: ${source.x.length} samples made of ${track.length}`);
    // Level: the gain that brings the sound to its target, corrected once by
    // what the encoded file measures.
    const target = TARGETS[s.level];
    const mp3 = path.join(outDir, `${s.name}.mp3`);
    let gain = target - measure(source.x, source.rate).integrated;
    let decoded;
    let got;
    for (let pass = 0; pass < 2; pass++) {
      const level = path.join(work, `${s.name}.level.wav`);
      execFileSync('sox', ['-R', '-D', wav, level, 'gain', gain.toFixed(2)]);
      decoded = encode(level, mp3, s.kbps, work);
      got = measure(decoded.x, decoded.rate);
      if (Math.abs(got.integrated - target) <= TOLERANCE / 2) break;
      gain += target - got.integrated;
    }
    if (decoded.x.length !== track.length) {
      throw new Error(`${s.name}.mp3 decodes to ${decoded.x.length} samples, not its ${track.length}`);
    }
    if (Math.abs(got.integrated - target) > TOLERANCE) throw new Error(`${s.name}.mp3 is at ${got.integrated.toFixed(2)} LUFS, not ${target}`);
    if (got.peak > PEAK_CEILING) throw new Error(`${s.name}.mp3 peaks at ${got.peak.toFixed(2)} dBFS at ${target} LUFS`);
    console.log(`sound ${s.name}.mp3 ${fs.statSync(mp3).size} bytes, ${decoded.x.length} samples, `
      + `${got.integrated.toFixed(1)} LUFS (${dB(got.integrated - MUSIC)} LU against the music), RMS ${got.rms.toFixed(1)} dBFS, peak ${got.peak.toFixed(1)} dBFS`);
  }
  fs.rmSync(work, { recursive: true, force: true });
}

if (require.main === module) main(process.argv[2] || path.join(__dirname, '..', '..', 'assets'));

module.exports = { TARGETS, TOLERANCE, PEAK_CEILING, MUSIC };
