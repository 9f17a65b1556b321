'use strict';
// How the game reads a room of the stage file, in pixels of the 640-wide
// screen: conversions, blocking shapes, the guards' patrols and the cameras'
// sweeps as functions of time, and the two sight tests.

const G = require('./geometry');

const W = G.SCREEN_W;
const A = G.UNIT; // adjust rate on the 640-wide screen

// Converts one room dictionary of the stage file into screen pixels.
function convert(id, room) {
  const pos = id <= 7 ? 32 * A : A;
  const n = room.FLOOR.length;
  const height = G.TILE_H * n;
  const boxes = (room.BOX || []).map((b, i) => {
    const type = Math.trunc(Number(b.TYPE));
    const x = Number(b.X) * pos;
    const y = Number(b.Y) * pos;
    const size = G.BOXES[type] || { w: 0, h: 0 };
    const mirrored = type === 1 && x < W / 2;
    const minX = x - size.w / 2;
    let bx;
    let bw;
    if (type === 1 && !mirrored) { bx = minX; bw = 1.1 * size.w; }
    else if (type === 1) { bx = minX - 0.1 * size.w; bw = 1.1 * size.w; }
    else { bx = minX - 0.2 * size.w; bw = 1.4 * size.w; }
    return { index: i, type, x, y, w: size.w, h: size.h, mirrored, block: { x: bx, y: y - size.h / 2, w: bw, h: size.h } };
  });
  const guards = (room.ENEMY || []).map((e, i) => ({
    index: i,
    direction: Math.trunc(Number(e.DIRECTION)),
    x: Number(e.X) * pos,
    y: Number(e.Y) * pos,
    distance: Number(e.DISTANCE) * pos,
    speed: Number(e.SPEED) * 32 * A,
    stop: Number(e.STOPTIME),
    delay: Number(e.STARTDELAY),
  }));
  const cameras = (room.CAM || []).map((c, i) => {
    const x = Number(c.X) * 32 * A;
    // positions of rooms 8 and up are design units, the camera's Y included
    const y = Number(c.Y) * (id <= 7 ? 32 * A : A);
    const type = x < W / 2 ? 1 : 2;
    return {
      index: i, type, x, y,
      start: Number(c.START_ANGLE), move: Number(c.MOVE_ANGLE),
      speed: Number(c.SPEED), stop: Number(c.STOPTIME), delay: Number(c.STARTDELAY),
    };
  });
  return { id, floors: n, width: W, height, boxes, guards, cameras };
}

const ROTATION = { 1: 90, 2: 270, 3: 0, 4: 180 };
const STEP = { 1: [1, 0], 2: [-1, 0], 3: [0, 1], 4: [0, -1] };

// Position and rotation of a guard t seconds after it was made.
function guardAt(g, t) {
  const rot0 = ROTATION[g.direction];
  const dir = STEP[g.direction];
  if (rot0 === undefined) return { x: g.x, y: g.y, rotation: 0 };
  const walk = g.speed > 0 ? g.distance / g.speed : 0;
  const leg = walk + g.stop + 0.5;
  let x = g.x;
  let y = g.y;
  let rotation = rot0;
  if (t <= g.delay) return { x, y, rotation };
  let s = t - g.delay;
  const legs = Math.floor(s / leg);
  s -= legs * leg;
  rotation += 180 * legs;
  const sign = legs % 2 === 0 ? 1 : -1; // even legs go out, odd legs come back
  const atStart = legs % 2 === 0 ? 0 : g.distance;
  let along;
  if (s < walk) along = atStart + sign * g.speed * s;
  else along = atStart + sign * g.distance;
  if (s > walk + g.stop) rotation += (180 * (s - walk - g.stop)) / 0.5;
  x += dir[0] * along;
  y += dir[1] * along;
  return { x, y, rotation };
}

// Rotation of a camera's sector t seconds after it was made.
function cameraAt(c, t) {
  const rest = c.start + 90 + (c.type === 2 ? 180 : 0);
  if (t <= c.delay) return rest;
  const half = c.speed / 360;
  const cycle = 2 * (half + c.stop);
  if (cycle <= 0) return rest;
  let s = (t - c.delay) % cycle;
  if (s < half) return rest + (c.move * s) / half;
  s -= half;
  if (s < c.stop) return rest + c.move;
  s -= c.stop;
  if (s < half) return rest + c.move - (c.move * s) / half;
  return rest;
}

function cameraDisc(c, rotation) {
  const u = ((rotation - 90) * Math.PI) / 180;
  return { x: c.x + 75 * A * Math.cos(u), y: c.y - 75 * A * Math.sin(u), r: 25 * A };
}

// Whether a guard at `g` (position and rotation) sees the point, with an
// optional safety margin in pixels and degrees.
function guardSees(g, px, py, margin = { r: 0, a: 0 }) {
  const dx = g.x - px;
  const dy = g.y - py;
  const d = Math.hypot(dx, dy);
  if (d < 15 * A + margin.r) return true;
  if (d >= 73 * A + margin.r) return false;
  const bearing = (Math.atan2(dx, dy) * 180) / Math.PI + 180;
  const facing = ((Math.trunc(g.rotation + 360) % 360) + 360) % 360;
  const diff = Math.abs(bearing - facing);
  return diff < 31 + margin.a || diff > 329 - margin.a;
}

function cameraSees(c, rotation, px, py, margin = { r: 0 }) {
  const disc = cameraDisc(c, rotation);
  return Math.hypot(disc.x - px, disc.y - py) < disc.r + margin.r;
}

// Blocking shapes for the agent's centre point.
function blocked(room, px, py) {
  if (px <= 0.4 * G.WALL.w || px >= W - 0.4 * G.WALL.w) return true;
  if (py <= G.ENTRY_GATE.h + 10 * A) return true;
  const gateBottom = room.height - G.EXIT_GATE.h + G.EXIT_GATE.lift;
  const post = W * G.EXIT_GATE.post;
  if (py >= gateBottom && (px <= post || px >= W - post)) return true;
  if (py > room.height + G.EXIT_GATE.lift) return true;
  for (const b of room.boxes) {
    const r = b.block;
    if (px >= r.x && px <= r.x + r.w && py >= r.y && py <= r.y + r.h) return true;
  }
  return false;
}

function cleared(room, px, py) {
  const gateBottom = room.height - G.EXIT_GATE.h + G.EXIT_GATE.lift;
  const post = W * G.EXIT_GATE.post;
  return py >= gateBottom && px > post && px < W - post;
}

function startPoint() {
  return { x: W / 2, y: G.ENTRY_GATE.h + 15 * A };
}

module.exports = { convert, guardAt, cameraAt, cameraDisc, guardSees, cameraSees, blocked, cleared, startPoint, ROTATION };
