'use strict';
// What the game screen shows around the rooms: score frames, pause button and
// screen, tap to start, the tilt prompt and the congratulation banner.

const { C, fillRound, circle, poly, label, button, iconPlate, roundRect } = require('../lib/gfx');

function panel(ctx, w, h, { face = C.navy700, rim = C.ink, border = C.navy400, r = 28 } = {}) {
  fillRound(ctx, 0, 0, w, h, r, rim);
  fillRound(ctx, 5, 5, w - 10, h - 10, r - 4, border);
  fillRound(ctx, 11, 11, w - 22, h - 22, r - 9, face);
}

// The time and the room counter sit in this frame. It cannot be wider: the
// game centres the counter's copy between the pause button's middle, taken
// unscaled, and the time's frame, so on a large screen a wider frame runs the
// copy into the button. Its rims are thin and the font's figures narrow, so a
// time of 9999.99 s still fits inside.
const SCORE = { w: 224, h: 64, inset: 4 };

function scoreFrame(ctx) {
  const { w, h, inset } = SCORE;
  fillRound(ctx, 0, 0, w, h, 20, C.ink);
  fillRound(ctx, inset / 2, inset / 2, w - inset, h - inset, 18, C.navy400);
  fillRound(ctx, inset, inset, w - 2 * inset, h - 2 * inset, 16, C.navy800);
  ctx.fillStyle = 'rgba(255,255,255,0.08)';
  ctx.fillRect(14, 8, w - 28, 14);
}

function pauseButton(ctx) {
  iconPlate(ctx, 72, (c, x, y, r) => {
    fillRound(c, x - r * 0.6, y - r * 0.7, r * 0.45, r * 1.4, 3, C.cream);
    fillRound(c, x + r * 0.15, y - r * 0.7, r * 0.45, r * 1.4, 3, C.cream);
  }, { face: C.red500, base: C.red700 });
}

function pauseScreen(ctx) {
  const w = 520;
  const h = 600;
  panel(ctx, w, h);
  fillRound(ctx, 40, 36, w - 80, 84, 20, C.navy900);
  label(ctx, 'PAUSE', w / 2, 80, { size: 58, color: C.yellow500, outline: C.ink, outlineWidth: 10, letterSpacing: 6 });
}

function tapToStart(ctx) {
  label(ctx, 'TAP TO START', 210, 36, { size: 54, color: C.cream, outline: C.red700, outlineWidth: 12, shadow: C.ink, shadowOffset: 5, maxWidth: 390 });
}

// Phone pictogram leaning forward by `lean` (0..1).
function phone(ctx, cx, cy, lean) {
  const w = 66;
  const h = 110 - lean * 34;
  ctx.save();
  ctx.translate(cx, cy);
  poly(ctx, [[-w / 2 - lean * 10, -h / 2], [w / 2 + lean * 10, -h / 2], [w / 2, h / 2], [-w / 2, h / 2]], C.ink);
  poly(ctx, [[-w / 2 + 6 - lean * 8, -h / 2 + 8], [w / 2 - 6 + lean * 8, -h / 2 + 8], [w / 2 - 6, h / 2 - 14], [-w / 2 + 6, h / 2 - 14]], C.teal500);
  circle(ctx, 0, h / 2 - 7, 4, C.steel);
  ctx.restore();
}

function startPrompt(frame) {
  return (ctx) => {
    const w = 420;
    const h = 220;
    panel(ctx, w, h, { face: C.navy800, r: 30 });
    phone(ctx, 100, 110, frame);
    // arrow: tilt the top away from you
    ctx.strokeStyle = C.yellow500;
    ctx.lineWidth = 8;
    ctx.lineCap = 'round';
    ctx.beginPath();
    ctx.arc(100, 150, 80, -Math.PI * 0.78, -Math.PI * 0.5);
    ctx.stroke();
    poly(ctx, [[100, 58], [116, 74], [96, 82]], C.yellow500);
    label(ctx, frame ? 'GO!' : 'TILT', 290, 88, { size: 60, color: frame ? C.yellow500 : C.cream, outline: C.ink, outlineWidth: 10 });
    label(ctx, 'to walk', 290, 150, { size: 34, font: 'PimBold', color: C.steel });
  };
}

function star(ctx, cx, cy, r, color) {
  const pts = [];
  for (let i = 0; i < 10; i++) {
    const a = (i / 10) * Math.PI * 2;
    const rr = i % 2 ? r * 0.45 : r;
    pts.push([cx + Math.sin(a) * rr, cy - Math.cos(a) * rr]);
  }
  poly(ctx, pts, color);
}

function congratulation(ctx) {
  const w = 600;
  const h = 320;
  // ribbon ends
  poly(ctx, [[0, 150], [70, 150], [70, 260], [0, 260], [30, 205]], C.red700);
  poly(ctx, [[w, 150], [w - 70, 150], [w - 70, 260], [w, 260], [w - 30, 205]], C.red700);
  ctx.save();
  ctx.translate(50, 60);
  panel(ctx, w - 100, 230, { face: C.red500, border: C.yellow500, rim: C.ink });
  ctx.restore();
  label(ctx, 'CONGRATULATIONS!', w / 2, 150, { size: 48, color: C.cream, outline: C.red700, outlineWidth: 10, shadow: C.ink, shadowOffset: 4, maxWidth: w - 150 });
  label(ctx, 'YOU REACHED THE TOP', w / 2, 222, { size: 30, font: 'PimBold', color: C.yellow300, outline: C.red700, outlineWidth: 6 });
  star(ctx, w / 2, 52, 46, C.ink);
  star(ctx, w / 2, 52, 38, C.yellow500);
  star(ctx, w / 2 - 90, 66, 26, C.ink);
  star(ctx, w / 2 - 90, 66, 20, C.yellow300);
  star(ctx, w / 2 + 90, 66, 26, C.ink);
  star(ctx, w / 2 + 90, 66, 20, C.yellow300);
}

const BTN = { w: 400, h: 96 };

module.exports = {
  SCORE,
  items: [
    { name: 'main_frame_score.png', ...SCORE, draw: scoreFrame },
    { name: 'main_frame_pause.png', w: 72, h: 72, draw: pauseButton },
    { name: 'main_pause.png', w: 520, h: 600, draw: pauseScreen },
    { name: 'main_btn_backgame.png', ...BTN, draw: (ctx) => button(ctx, BTN.w, BTN.h, 'BACK TO GAME', { face: C.red500, base: C.red700 }) },
    { name: 'main_btn_backtitle.png', ...BTN, draw: (ctx) => button(ctx, BTN.w, BTN.h, 'TITLE', { face: C.navy400, base: C.navy600 }) },
    { name: 'main_btn_moreapps.png', ...BTN, draw: (ctx) => button(ctx, BTN.w, BTN.h, 'MORE APPS', { face: C.teal500, base: '#1d6f6b' }) },
    { name: 'main_taptostart.png', w: 420, h: 76, draw: tapToStart },
    { name: 'main_start_1.png', w: 420, h: 220, draw: startPrompt(0) },
    { name: 'main_start_2.png', w: 420, h: 220, draw: startPrompt(1) },
    { name: 'main_congratulation.png', w: 600, h: 320, draw: congratulation },
  ],
  panel,
  star,
  phone,
};
