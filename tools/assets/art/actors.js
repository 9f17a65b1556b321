'use strict';
// The agent, the guards, the cameras, their sight sprites and the capture flash.
// Bodies face up at rotation 0.

const { C, circle, ellipse, poly, fillRound, ring, withRim } = require('../lib/gfx');
const G = require('../lib/geometry');

// Feet offsets for a four-frame walk: neutral, left ahead, neutral, right ahead.
const STRIDE = [0, 1, 0, -1];

function agent(frame) {
  const { w, h } = G.PLAYER;
  return (ctx) => {
    const cx = w / 2;
    const cy = h / 2;
    const s = STRIDE[frame] * 8;
    // feet
    ellipse(ctx, cx - 9, cy - s, 6, 8, C.ink);
    ellipse(ctx, cx + 9, cy + s, 6, 8, C.ink);
    // arms swing against the feet
    ellipse(ctx, cx - 19, cy + s * 0.6, 5, 7, C.ink);
    ellipse(ctx, cx + 19, cy - s * 0.6, 5, 7, C.ink);
    ellipse(ctx, cx - 19, cy + s * 0.6, 3, 5, C.red500);
    ellipse(ctx, cx + 19, cy - s * 0.6, 3, 5, C.red500);
    // body and backpack
    ellipse(ctx, cx, cy + 2, 17, 12, C.ink);
    ellipse(ctx, cx, cy + 2, 14, 9, C.red500);
    fillRound(ctx, cx - 9, cy + 6, 18, 10, 4, C.ink);
    fillRound(ctx, cx - 7, cy + 7, 14, 7, 3, C.yellow500);
    // head: red hood with the face at the front
    circle(ctx, cx, cy - 5, 13, C.ink);
    circle(ctx, cx, cy - 5, 11, C.red500);
    ellipse(ctx, cx, cy - 11, 8, 5, C.skin);
    circle(ctx, cx - 3.5, cy - 12, 1.8, C.ink);
    circle(ctx, cx + 3.5, cy - 12, 1.8, C.ink);
    ellipse(ctx, cx - 4, cy - 1, 3, 2, C.red300);
  };
}

// The guard wears khaki with an olive cap and has a cream rim round its
// silhouette: nothing of it shares a colour with any floor.
function guard(frame) {
  const { w, h } = G.GUARD;
  return (ctx, scale = 1) => {
    const cx = w / 2;
    const cy = h / 2;
    const s = STRIDE[frame] * 8;
    // the reach of its hearing: the near circle
    ring(ctx, cx, cy, G.NEAR - 1.5, 2, 'rgba(255,201,60,0.35)');
    withRim(ctx, scale, w, h, C.cream, 4, (c) => {
      // feet
      ellipse(c, cx - 9, cy - s, 6, 8, C.ink);
      ellipse(c, cx + 9, cy + s, 6, 8, C.ink);
      // arms: the right hand holds a torch forward
      ellipse(c, cx - 21, cy + s * 0.5, 6, 8, C.ink);
      ellipse(c, cx - 21, cy + s * 0.5, 4, 6, C.khaki300);
      fillRound(c, cx + 15, cy - 20, 10, 20, 3, C.ink);
      fillRound(c, cx + 17, cy - 18, 6, 16, 2, C.steel);
      circle(c, cx + 20, cy - 19, 3, C.yellow300);
      // body
      ellipse(c, cx, cy + 2, 21, 13, C.ink);
      ellipse(c, cx, cy + 2, 18, 10, C.khaki500);
      c.fillStyle = C.khaki700;
      c.fillRect(cx - 2, cy - 6, 4, 16);
      // head: cap with a visor at the front
      circle(c, cx, cy - 3, 12, C.ink);
      circle(c, cx, cy - 3, 10, C.khaki700);
      ellipse(c, cx, cy - 13, 9, 4, C.ink);
      circle(c, cx, cy - 3, 3, C.yellow500);
    });
  };
}

// Wall camera on the left wall: its position is the wall's centre line; the
// mount sits on the wall and the head reaches into the room (to the right).
function camera(mirror) {
  const { w, h } = G.CAMERA;
  return (ctx) => {
    if (mirror) {
      ctx.translate(w, 0);
      ctx.scale(-1, 1);
    }
    const cy = h / 2;
    fillRound(ctx, 2, cy - 18, 30, 36, 5, C.ink);
    fillRound(ctx, 5, cy - 15, 24, 30, 3, C.steel);
    circle(ctx, 11, cy - 9, 2, C.ink);
    circle(ctx, 11, cy + 9, 2, C.ink);
    fillRound(ctx, 28, cy - 5, 14, 10, 2, C.ink);
    fillRound(ctx, 38, cy - 14, 38, 28, 7, C.ink);
    fillRound(ctx, 41, cy - 11, 28, 22, 5, C.cream);
    ctx.fillStyle = C.navy300;
    ctx.fillRect(44, cy + 4, 22, 4);
    fillRound(ctx, 68, cy - 10, 10, 20, 3, C.ink);
    circle(ctx, 74, cy, 6, C.navy700);
    circle(ctx, 75, cy - 2, 2, C.sky300);
    circle(ctx, 48, cy - 5, 3, C.red500);
  };
}

// Guard's view: a 62 degree wedge of radius 146 px, apex at the middle of the
// bottom edge, pointing up. White, so the room's tint gives its colour.
function sector(ctx) {
  const s = G.SECTOR;
  const ax = s.w / 2;
  const ay = s.h;
  const half = ((s.angle / 2) * Math.PI) / 180;
  const wedge = () => {
    ctx.beginPath();
    ctx.moveTo(ax, ay);
    ctx.arc(ax, ay, s.radius, -Math.PI / 2 - half, -Math.PI / 2 + half);
    ctx.closePath();
  };
  const g = ctx.createRadialGradient(ax, ay, 10, ax, ay, s.radius);
  g.addColorStop(0, 'rgba(255,255,255,0.60)');
  g.addColorStop(1, 'rgba(255,255,255,0.30)');
  wedge();
  ctx.fillStyle = g;
  ctx.fill();
  ctx.save();
  wedge();
  ctx.clip();
  ctx.lineWidth = 6;
  ctx.strokeStyle = 'rgba(255,255,255,0.85)';
  ctx.beginPath();
  ctx.arc(ax, ay, s.radius - 3, -Math.PI / 2 - half, -Math.PI / 2 + half);
  ctx.stroke();
  ctx.restore();
}

// Camera view: a beam from the middle of the bottom edge widening into the
// sight disc (radius 50 px) whose centre is 150 px up.
function cameraSector(ctx) {
  const s = G.CAMERA_SECTOR;
  const ax = s.w / 2;
  const ay = s.h;
  const cy = ay - s.reach;
  const light = 'rgba(225,245,255,';
  // beam: from a narrow base to the disc's tangents
  const d = s.reach;
  const r = s.radius;
  const t = Math.asin(r / d);
  const tl = Math.sqrt(d * d - r * r);
  const p1 = [ax - Math.sin(t) * tl, ay - Math.cos(t) * tl];
  const p2 = [ax + Math.sin(t) * tl, ay - Math.cos(t) * tl];
  poly(ctx, [[ax - 4, ay], p1, [ax, cy], p2, [ax + 4, ay]], `${light}0.22)`);
  circle(ctx, ax, cy, r, `${light}0.40)`);
  ring(ctx, ax, cy, r - 2.5, 5, `${light}0.90)`);
  ring(ctx, ax, cy, r * 0.45, 2, `${light}0.55)`);
  ctx.fillStyle = `${light}0.55)`;
  ctx.fillRect(ax - 10, cy - 1, 20, 2);
  ctx.fillRect(ax - 1, cy - 10, 2, 20);
}

// Capture flash: a burst that grows away from its point of attachment
// (53 px from the left, 18 px from the bottom).
function effect(ctx) {
  const e = G.EFFECT;
  const ax = e.ax;
  const ay = e.h - e.ay;
  const cx = ax;
  const cy = 50;
  const spikes = 12;
  const pts = [];
  const outer = [];
  for (let i = 0; i < spikes * 2; i++) {
    const a = (i / (spikes * 2)) * Math.PI * 2;
    const r = i % 2 ? 26 : 48;
    pts.push([cx + Math.sin(a) * r, cy - Math.cos(a) * r]);
    outer.push([cx + Math.sin(a) * (r + 5), cy - Math.cos(a) * (r + 5)]);
  }
  poly(ctx, [[ax - 16, ay], [cx - 30, cy + 20], [cx + 30, cy + 20], [ax + 16, ay]], 'rgba(255,228,138,0.7)');
  poly(ctx, outer, C.red500);
  poly(ctx, pts, C.yellow300);
  circle(ctx, cx, cy, 20, C.white);
  circle(ctx, ax, ay, 8, 'rgba(255,255,255,0.9)');
}

module.exports = [
  ...[0, 1, 2, 3].map((f) => ({ name: `main_player_${f + 1}.png`, ...G.PLAYER, draw: agent(f) })),
  ...[0, 1, 2, 3].map((f) => ({ name: `main_enemy3_${f + 1}.png`, ...G.GUARD, draw: guard(f) })),
  { name: 'main_enemy1.png', ...G.CAMERA, draw: camera(false) },
  { name: 'main_enemy2.png', ...G.CAMERA, draw: camera(true) },
  { name: 'main_sector.png', w: G.SECTOR.w, h: G.SECTOR.h, draw: sector },
  { name: 'main_camera_sector.png', w: G.CAMERA_SECTOR.w, h: G.CAMERA_SECTOR.h, draw: cameraSector },
  { name: 'main_player_ef.png', w: G.EFFECT.w, h: G.EFFECT.h, draw: effect },
];
