'use strict';
// The title, result and help screens.

const { C, canvas, fillRound, circle, poly, label, button, iconPlate, roundRect, ellipse, hash } = require('../lib/gfx');
const { panel, star, phone } = require('./hud');
const actors = require('./actors');
const roomArt = require('./room');

const byName = (list, name) => list.find((it) => it.name === name);

function drawItem(ctx, list, name, x, y, { rotation = 0, scale = 1, ax = 0.5, ay = 0.5, tint = null, alpha = 1 } = {}) {
  const it = byName(list, name);
  ctx.save();
  ctx.globalAlpha = alpha;
  ctx.translate(x, y);
  ctx.rotate((rotation * Math.PI) / 180);
  ctx.scale(scale, scale);
  ctx.translate(-ax * it.w, -(1 - ay) * it.h);
  if (tint) {
    // the white sight sprites in their in-game colour, tinted on their own
    const off = canvas(it.w, it.h);
    const o = off.getContext('2d');
    it.draw(o);
    o.globalCompositeOperation = 'source-atop';
    o.fillStyle = tint;
    o.fillRect(0, 0, it.w, it.h);
    ctx.drawImage(off, 0, 0);
  } else {
    it.draw(ctx);
  }
  ctx.restore();
}

// ---- icons -------------------------------------------------------------------

const glyphs = {
  speakerOn: (c, x, y, r) => {
    poly(c, [[x - r * 0.9, y - r * 0.35], [x - r * 0.45, y - r * 0.35], [x + r * 0.1, y - r * 0.85], [x + r * 0.1, y + r * 0.85], [x - r * 0.45, y + r * 0.35], [x - r * 0.9, y + r * 0.35]], C.cream);
    c.strokeStyle = C.cream;
    c.lineWidth = r * 0.16;
    c.lineCap = 'round';
    for (const k of [0.45, 0.8]) {
      c.beginPath();
      c.arc(x + r * 0.1, y, r * k, -0.9, 0.9);
      c.stroke();
    }
  },
  speakerOff: (c, x, y, r) => {
    poly(c, [[x - r * 0.9, y - r * 0.35], [x - r * 0.45, y - r * 0.35], [x + r * 0.1, y - r * 0.85], [x + r * 0.1, y + r * 0.85], [x - r * 0.45, y + r * 0.35], [x - r * 0.9, y + r * 0.35]], C.cream);
    c.strokeStyle = C.red500;
    c.lineWidth = r * 0.2;
    c.lineCap = 'round';
    c.beginPath();
    c.moveTo(x + r * 0.35, y - r * 0.4);
    c.lineTo(x + r * 0.95, y + r * 0.4);
    c.moveTo(x + r * 0.95, y - r * 0.4);
    c.lineTo(x + r * 0.35, y + r * 0.4);
    c.stroke();
  },
  share: (c, x, y, r) => {
    // a speech bubble with a bird-like chevron: "tell your friends"
    fillRound(c, x - r, y - r * 0.75, r * 2, r * 1.35, r * 0.45, C.cream);
    poly(c, [[x - r * 0.4, y + r * 0.5], [x - r * 0.65, y + r * 1.0], [x + r * 0.05, y + r * 0.55]], C.cream);
    c.strokeStyle = C.navy500;
    c.lineWidth = r * 0.2;
    c.lineCap = 'round';
    c.lineJoin = 'round';
    c.beginPath();
    c.moveTo(x - r * 0.5, y + r * 0.05);
    c.lineTo(x + r * 0.15, y - r * 0.35);
    c.lineTo(x + r * 0.15, y + r * 0.2);
    c.lineTo(x + r * 0.55, y - r * 0.1);
    c.stroke();
  },
  moreApps: (c, x, y, r) => {
    for (const [dx, dy] of [[-1, -1], [1, -1], [-1, 1], [1, 1]]) fillRound(c, x + dx * r * 0.5 - r * 0.38, y + dy * r * 0.5 - r * 0.38, r * 0.76, r * 0.76, r * 0.2, C.cream);
  },
  help: (c, x, y, r) => label(c, '?', x, y + r * 0.08, { size: r * 2.1, color: C.cream }),
  ranking: (c, x, y, r) => {
    fillRound(c, x - r * 0.9, y - r * 0.1, r * 0.55, r * 0.9, 3, C.cream);
    fillRound(c, x - r * 0.27, y - r * 0.6, r * 0.55, r * 1.4, 3, C.yellow500);
    fillRound(c, x + r * 0.36, y + r * 0.15, r * 0.55, r * 0.65, 3, C.cream);
    label(c, '1', x, y - r * 0.2, { size: r * 0.7, color: C.red700 });
  },
  close: (c, x, y, r) => {
    c.strokeStyle = C.cream;
    c.lineWidth = r * 0.32;
    c.lineCap = 'round';
    c.beginPath();
    c.moveTo(x - r * 0.55, y - r * 0.55);
    c.lineTo(x + r * 0.55, y + r * 0.55);
    c.moveTo(x + r * 0.55, y - r * 0.55);
    c.lineTo(x - r * 0.55, y + r * 0.55);
    c.stroke();
  },
};

const ICON = 80;
const icon = (glyph, colors) => (ctx) => iconPlate(ctx, ICON, glyphs[glyph], colors);
const RED = { face: C.red500, base: C.red700 };
const NAVY = { face: C.navy500, base: C.navy700 };
const TEAL = { face: C.teal500, base: '#1d6f6b' };
const YELLOW = { face: C.yellow500, base: '#b8861c' };

function badge(ctx, size, text) {
  circle(ctx, size / 2, size / 2, size / 2, C.ink);
  circle(ctx, size / 2, size / 2, size / 2 - 4, C.red500);
  label(ctx, text, size / 2, size / 2 + 1, { size: size * 0.6, color: C.cream });
}

// ---- title -------------------------------------------------------------------

function skyline(ctx, w, h, base, color, seed) {
  ctx.fillStyle = color;
  let x = 0;
  let i = 0;
  while (x < w) {
    const bw = 50 + hash(seed + i) * 70;
    const bh = 80 + hash(seed + i + 50) * 160;
    ctx.fillRect(x, base - bh, bw - 6, bh + h);
    x += bw;
    i++;
  }
}

function titleBack(ctx) {
  const w = 640;
  const h = 960;
  const g = ctx.createLinearGradient(0, 0, 0, h);
  g.addColorStop(0, C.sky100);
  g.addColorStop(0.55, C.sky300);
  g.addColorStop(1, '#9fc8e0');
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, w, h);
  // clouds
  for (const [x, y, s] of [[520, 150, 1], [120, 250, 0.7], [470, 420, 0.8]]) {
    ellipse(ctx, x, y, 70 * s, 26 * s, 'rgba(255,255,255,0.85)');
    ellipse(ctx, x - 40 * s, y + 8 * s, 46 * s, 20 * s, 'rgba(255,255,255,0.85)');
    ellipse(ctx, x + 45 * s, y + 10 * s, 40 * s, 18 * s, 'rgba(255,255,255,0.85)');
  }
  skyline(ctx, w, h, 800, '#8fb3cf', 3);
  skyline(ctx, w, h, 880, '#6f93b5', 9);
  ctx.fillStyle = C.navy600;
  ctx.fillRect(0, 900, w, 60);
}

// The tower, seen from outside, standing on the left of the title screen.
function titleTower(ctx) {
  const w = 560;
  const h = 1000;
  const x0 = 120;
  const tw = 320;
  poly(ctx, [[x0 + 20, 110], [x0 + tw / 2, 10], [x0 + tw - 20, 110]], C.ink);
  poly(ctx, [[x0 + 34, 104], [x0 + tw / 2, 24], [x0 + tw - 34, 104]], C.red500);
  ctx.fillStyle = C.ink;
  ctx.fillRect(x0 + tw / 2 - 3, 0, 6, 30);
  poly(ctx, [[x0 + tw / 2 + 3, 2], [x0 + tw / 2 + 40, 12], [x0 + tw / 2 + 3, 22]], C.yellow500);
  fillRound(ctx, x0, 100, tw, h - 100, 10, C.ink);
  fillRound(ctx, x0 + 6, 106, tw - 12, h - 112, 6, C.navy600);
  ctx.fillStyle = C.navy500;
  ctx.fillRect(x0 + 6, 106, 40, h - 112);
  // fifteen floors of windows
  const floorH = (h - 170) / 15;
  for (let f = 0; f < 15; f++) {
    const y = 120 + f * floorH;
    ctx.fillStyle = C.navy800;
    ctx.fillRect(x0 + 6, y + floorH - 4, tw - 12, 4);
    for (let k = 0; k < 4; k++) {
      const lit = hash(f * 7 + k) > 0.55;
      fillRound(ctx, x0 + 30 + k * 70, y + 10, 50, floorH - 22, 4, lit ? C.yellow300 : C.navy800);
    }
  }
}

function titleLogo(ctx) {
  const w = 580;
  const h = 300;
  // plate
  fillRound(ctx, 10, 40, w - 20, 220, 40, C.ink);
  fillRound(ctx, 18, 48, w - 36, 204, 34, C.red500);
  fillRound(ctx, 18, 180, w - 36, 72, 34, C.red700);
  fillRound(ctx, 18, 168, w - 36, 40, 0, C.red700);
  ctx.fillStyle = C.red500;
  ctx.fillRect(18, 160, w - 36, 14);
  label(ctx, 'ピムラン', w / 2, 132, { size: 128, color: C.cream, outline: C.ink, outlineWidth: 16, shadow: C.ink, shadowOffset: 8 });
  label(ctx, 'SNEAK TO THE TOP', w / 2, 220, { size: 34, font: 'PimBold', color: C.yellow300, letterSpacing: 4 });
  // the agent peeking over the plate
  drawItem(ctx, actors, 'main_player_1.png', w - 80, 40, { scale: 1.6 });
}

function popup(ctx) {
  const w = 520;
  const h = 460;
  panel(ctx, w, h);
  label(ctx, 'SAVED RUN', 210, 54, { size: 40, color: C.yellow500, outline: C.ink, outlineWidth: 8 });
  label(ctx, 'Start again, or go on?', 210, 94, { size: 24, font: 'PimBold', color: C.steel });
}

// Tall enough that at twice the fill scale it covers a 19.5:9 phone (and up to 22.5:9) in
// either orientation, so no button shows through around the popup.
const CLEAR = { w: 480, h: 800 };

function clear(ctx) {
  ctx.fillStyle = 'rgba(0,0,0,0.004)';
  ctx.fillRect(0, 0, CLEAR.w, CLEAR.h);
}

const BIG = { w: 270, h: 100 };
const MID = { w: 270, h: 90 };

const title = [
  { name: 'title_back_1.png', w: 640, h: 960, draw: titleBack },
  { name: 'title_back_2.png', w: 560, h: 1000, draw: titleTower },
  { name: 'title_title.png', w: 580, h: 300, draw: titleLogo },
  { name: 'title_btn_start.png', ...BIG, draw: (ctx) => button(ctx, BIG.w, BIG.h, 'START', RED) },
  { name: 'title_btn_worldranking.png', ...BIG, draw: (ctx) => button(ctx, BIG.w, BIG.h, 'RANKING', YELLOW) },
  { name: 'title_btn_moreapps.png', ...MID, draw: (ctx) => button(ctx, MID.w, MID.h, 'MORE APPS', TEAL) },
  { name: 'title_btn_marbel.png', ...MID, draw: (ctx) => button(ctx, MID.w, MID.h, 'OUR GAMES', NAVY) },
  { name: 'title_btn_begin.png', w: 320, h: 96, draw: (ctx) => button(ctx, 320, 96, 'BEGIN', RED) },
  { name: 'title_btn_continue.png', w: 320, h: 96, draw: (ctx) => button(ctx, 320, 96, 'CONTINUE', TEAL) },
  { name: 'title_icon_speaker_on.png', w: ICON, h: ICON, draw: icon('speakerOn', NAVY) },
  { name: 'title_icon_speaker_off.png', w: ICON, h: ICON, draw: icon('speakerOff', NAVY) },
  { name: 'title_icon_twitter.png', w: ICON, h: ICON, draw: icon('share', NAVY) },
  { name: 'title_icon_moreapps.png', w: ICON, h: ICON, draw: icon('moreApps', NAVY) },
  { name: 'title_icon_help.png', w: ICON, h: ICON, draw: icon('help', NAVY) },
  { name: 'title_icon_worldranking_android.png', w: ICON, h: ICON, draw: icon('ranking', NAVY) },
  { name: 'title_new.png', w: 80, h: 44, draw: (ctx) => { fillRound(ctx, 0, 0, 80, 44, 14, C.ink); fillRound(ctx, 4, 4, 72, 36, 11, C.yellow500); label(ctx, 'NEW', 40, 23, { size: 26, color: C.red700 }); } },
  { name: 'title_badge.png', w: 44, h: 44, draw: (ctx) => badge(ctx, 44, '!') },
  { name: 'title_popup.png', w: 520, h: 460, draw: popup },
  { name: 'title_clear.png', ...CLEAR, draw: clear },
  { name: 'title_close_button.png', w: 64, h: 64, draw: (ctx) => iconPlate(ctx, 64, glyphs.close, RED) },
];

// ---- result ------------------------------------------------------------------

function endingBack(ctx) {
  const w = 640;
  const h = 960;
  ctx.fillStyle = C.navy700;
  ctx.fillRect(0, 0, w, h);
  // rays
  ctx.save();
  ctx.translate(w / 2, h * 0.4);
  for (let i = 0; i < 16; i++) {
    ctx.rotate((Math.PI * 2) / 16);
    poly(ctx, [[0, 0], [-60, -900], [60, -900]], i % 2 ? C.navy600 : C.navy700);
  }
  ctx.restore();
  ctx.fillStyle = C.navy800;
  ctx.fillRect(0, h - 120, w, 120);
}

function detailBack(ctx) {
  const w = 580;
  const h = 650;
  panel(ctx, w, h, { face: C.navy800 });
  label(ctx, 'YOUR TIME', w / 2, 84, { size: 30, font: 'PimBold', color: C.yellow300, letterSpacing: 4 });
  label(ctx, 'BEST', w / 2, 230, { size: 22, font: 'PimBold', color: C.steel, letterSpacing: 4 });
}

function smallBack(ctx) {
  const w = 480;
  const h = 240;
  fillRound(ctx, 0, 0, w, h, 24, C.ink);
  fillRound(ctx, 5, 5, w - 10, h - 10, 20, C.paper);
  ctx.fillStyle = C.sand;
  ctx.fillRect(20, 58, w - 40, 3);
  for (let i = 0; i < 3; i++) {
    fillRound(ctx, 16, 82 + i * 45, w - 32, 38, 10, i % 2 ? C.paper : '#efdcb3');
  }
}

function gameOver(ctx) {
  const w = 560;
  const h = 340;
  panel(ctx, w, h, { face: C.red700, border: C.red500 });
  // alarm lamp
  circle(ctx, w / 2, 84, 54, C.ink);
  circle(ctx, w / 2, 84, 46, C.red500);
  circle(ctx, w / 2 - 14, 70, 14, C.red300);
  ctx.fillStyle = C.ink;
  ctx.fillRect(w / 2 - 60, 126, 120, 16);
  ctx.strokeStyle = C.yellow500;
  ctx.lineWidth = 8;
  ctx.lineCap = 'round';
  for (const [a, b] of [[-150, -110], [-30, 30], [150, 110]]) {
    const r0 = a < 0 ? -1 : 1;
    ctx.beginPath();
    ctx.moveTo(w / 2 + a, 70 + (Math.abs(a) === 30 ? -50 : 0));
    ctx.lineTo(w / 2 + b * 1 - (r0 > 0 ? 0 : 0), 80 + (Math.abs(a) === 30 ? -60 : 0));
    ctx.stroke();
  }
  label(ctx, 'GAME OVER', w / 2, 210, { size: 76, color: C.cream, outline: C.ink, outlineWidth: 12, shadow: C.ink, shadowOffset: 6 });
  label(ctx, 'You were spotted!', w / 2, 285, { size: 30, font: 'PimBold', color: C.yellow300 });
}

const EBTN = { w: 250, h: 84 };

const ending = [
  { name: 'ending_back.png', w: 640, h: 960, draw: endingBack },
  { name: 'ending_title.png', w: 500, h: 120, draw: (ctx) => { panel(ctx, 500, 120, { face: C.red500, border: C.yellow500 }); label(ctx, 'RESULT', 250, 62, { size: 64, color: C.cream, outline: C.ink, outlineWidth: 10 }); } },
  { name: 'ending_detailback.png', w: 580, h: 650, draw: detailBack },
  { name: 'ending_detailsmallback.png', w: 480, h: 240, draw: smallBack },
  { name: 'ending_newrecord.png', w: 220, h: 72, draw: (ctx) => { fillRound(ctx, 0, 0, 220, 72, 22, C.ink); fillRound(ctx, 5, 5, 210, 62, 18, C.yellow500); label(ctx, 'NEW RECORD!', 110, 37, { size: 32, color: C.red700, maxWidth: 196 }); } },
  { name: 'ending_icon_twitter.png', w: ICON, h: ICON, draw: icon('share', NAVY) },
  { name: 'ending_icon_moreapps.png', w: ICON, h: ICON, draw: icon('moreApps', NAVY) },
  { name: 'ending_btn_moreapps.png', w: 250, h: 64, draw: (ctx) => button(ctx, 250, 64, 'MORE APPS', TEAL) },
  { name: 'ending_badge.png', w: 40, h: 40, draw: (ctx) => badge(ctx, 40, '!') },
  { name: 'ending_btn_title.png', ...EBTN, draw: (ctx) => button(ctx, EBTN.w, EBTN.h, 'TITLE', NAVY) },
  { name: 'ending_btn_continue.png', ...EBTN, draw: (ctx) => button(ctx, EBTN.w, EBTN.h, 'CONTINUE', RED) },
  { name: 'ending_gameover.png', w: 560, h: 340, draw: gameOver },
];

// ---- help --------------------------------------------------------------------

function helpBack(ctx) {
  const g = ctx.createLinearGradient(0, 0, 0, 240);
  g.addColorStop(0, 'rgba(16,21,43,0.92)');
  g.addColorStop(1, 'rgba(29,38,74,0.92)');
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 160, 240);
}

function helpRow(ctx, y, picture, head, text) {
  fillRound(ctx, 24, y, 512, 118, 18, C.navy700);
  fillRound(ctx, 34, y + 10, 124, 98, 14, '#0f1430');
  ctx.save();
  ctx.beginPath();
  roundRect(ctx, 34, y + 10, 124, 98, 14);
  ctx.clip();
  picture(ctx, 96, y + 59);
  ctx.restore();
  label(ctx, head, 178, y + 40, { size: 30, align: 'left', color: C.yellow500, maxWidth: 340 });
  label(ctx, text, 178, y + 82, { size: 22, font: 'PimBold', align: 'left', color: C.cream, maxWidth: 340 });
}

function helpImage(ctx) {
  const w = 560;
  const h = 640;
  panel(ctx, w, h, { face: C.navy800 });
  label(ctx, 'HOW TO PLAY', w / 2, 46, { size: 40, color: C.cream, outline: C.red700, outlineWidth: 8, letterSpacing: 3 });
  helpRow(ctx, 80, (c, x, y) => {
    phone(c, x - 18, y, 0.5);
    drawItem(c, actors, 'main_player_2.png', x + 36, y + 8, { rotation: 30, scale: 0.9 });
  }, 'TILT TO MOVE', 'Lean the phone the way to go.');
  helpRow(ctx, 206, (c, x, y) => {
    drawItem(c, actors, 'main_sector.png', x - 40, y + 6, { ay: 0, rotation: 90, scale: 0.5, tint: C.yellow500 });
    drawItem(c, actors, 'main_enemy3_1.png', x - 40, y + 6, { rotation: 90, scale: 0.9 });
  }, 'AVOID THE CONES', 'Guards see what is in their light.');
  helpRow(ctx, 332, (c, x, y) => {
    drawItem(c, actors, 'main_camera_sector.png', x - 58, y, { ay: 0, rotation: 90, scale: 0.52 });
    drawItem(c, actors, 'main_enemy1.png', x - 62, y, { ax: 0, scale: 0.8 });
  }, 'AND THE CIRCLES', 'Cameras watch their round spot.');
  helpRow(ctx, 458, (c, x, y) => {
    fillRound(c, x - 50, y - 30, 100, 30, 4, C.navy400);
    drawItem(c, roomArt, 'door_1.png', x - 20, y - 2, { ay: 0, scale: 0.6 });
    drawItem(c, roomArt, 'door_2.png', x + 20, y - 2, { ay: 0, scale: 0.6 });
    poly(c, [[x, y - 48], [x - 16, y - 30], [x + 16, y - 30]], C.yellow500);
    drawItem(c, actors, 'main_player_1.png', x, y + 24, { scale: 0.8 });
  }, 'REACH THE DOOR', 'Clear all 15 rooms, fast!');
  // The computer's keys are named by the game itself, and only where keys are the tilt.
}

const help = [
  { name: 'help_back.png', w: 160, h: 240, draw: helpBack },
  { name: 'help_help.png', w: 560, h: 640, draw: helpImage },
];

module.exports = { title, ending, help };
