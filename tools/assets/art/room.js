'use strict';
// Floors, walls, gates, door leaves and the furniture of the rooms.

const { C, fillRound, circle, poly, roundRect, label, hash, ellipse } = require('../lib/gfx');
const G = require('../lib/geometry');

const W = G.SCREEN_W;
const H = G.TILE_H;

// ---- floors ----------------------------------------------------------------

function floorBase(ctx, a, b) {
  ctx.fillStyle = a;
  ctx.fillRect(0, 0, W, H);
  // checker of 64 px squares: one square is one grid cell of the rooms
  for (let y = 0; y < H; y += 64) {
    for (let x = 0; x < W; x += 64) {
      if (((x + y) / 64) % 2 === 0) {
        ctx.fillStyle = b;
        ctx.fillRect(x, y, 64, 64);
      }
    }
  }
}

function grout(ctx, color, step) {
  ctx.fillStyle = color;
  for (let y = 0; y < H; y += step) ctx.fillRect(0, y, W, 2);
  for (let x = 0; x < W; x += step) ctx.fillRect(x, 0, 2, H);
}

function scuffs(ctx, seed, color) {
  ctx.fillStyle = color;
  for (let i = 0; i < 26; i++) {
    const x = 40 + hash(seed + i * 3) * (W - 80);
    const y = hash(seed + i * 3 + 1) * H;
    const w = 6 + hash(seed + i * 3 + 2) * 18;
    ctx.fillRect(Math.round(x), Math.round(y), Math.round(w), 2);
  }
}

// A rug: stays clear of the tile's edges so tiles stack without seams.
function rug(ctx, x, y, w, h, main, border) {
  fillRound(ctx, x, y, w, h, 10, border);
  fillRound(ctx, x + 10, y + 10, w - 20, h - 20, 6, main);
  ctx.strokeStyle = border;
  ctx.lineWidth = 3;
  ctx.setLineDash([10, 8]);
  roundRect(ctx, x + 22, y + 22, w - 44, h - 44, 4);
  ctx.stroke();
  ctx.setLineDash([]);
}

const floors = [
  // 1: lobby: navy checker
  (ctx) => {
    floorBase(ctx, C.navy700, C.navy600);
    grout(ctx, C.navy800, 64);
    scuffs(ctx, 10, 'rgba(255,255,255,0.05)');
  },
  // 2: office: small tiles with a blue runner carpet up the middle (no red
  // or yellow on a floor: those are the colours of a guard's cone)
  (ctx) => {
    ctx.fillStyle = C.navy700;
    ctx.fillRect(0, 0, W, H);
    grout(ctx, C.navy800, 32);
    ctx.fillStyle = C.blue500;
    ctx.fillRect(224, 0, 192, H);
    ctx.fillStyle = C.blue700;
    ctx.fillRect(224, 0, 10, H);
    ctx.fillRect(406, 0, 10, H);
    ctx.fillStyle = 'rgba(191,227,242,0.30)';
    ctx.fillRect(240, 0, 3, H);
    ctx.fillRect(397, 0, 3, H);
    scuffs(ctx, 40, 'rgba(255,255,255,0.04)');
  },
  // 3: archive: wooden boards in navy stain
  (ctx) => {
    ctx.fillStyle = '#222a4f';
    ctx.fillRect(0, 0, W, H);
    for (let x = 0, i = 0; x < W; x += 40, i++) {
      ctx.fillStyle = i % 2 ? '#283260' : '#222a52';
      ctx.fillRect(x, 0, 40, H);
      ctx.fillStyle = C.navy800;
      ctx.fillRect(x, 0, 2, H);
      for (let y = (i * 137) % 240; y < H; y += 240) ctx.fillRect(x, y, 40, 2);
    }
    rug(ctx, 120, 300, 400, 360, '#2f3f6e', C.navy400);
  },
  // 4: vault: steel plates with rivets
  (ctx) => {
    ctx.fillStyle = '#1f2746';
    ctx.fillRect(0, 0, W, H);
    for (let y = 0; y < H; y += 128) {
      for (let x = 0; x < W; x += 128) {
        fillRound(ctx, x + 3, y + 3, 122, 122, 8, '#262f56');
        for (const [dx, dy] of [[12, 12], [116, 12], [12, 116], [116, 116]]) circle(ctx, x + dx, y + dy, 3, C.navy400);
      }
    }
    scuffs(ctx, 80, 'rgba(255,255,255,0.05)');
  },
];

// ---- walls -----------------------------------------------------------------

// The left wall: the sprite is centred on the screen edge; its middle 80 %
// (x 8..72) blocks, so the solid part on screen ends at x = 72 of the sprite.
function wall(ctx) {
  const solid0 = G.WALL.w * 0.1;
  const solid1 = G.WALL.w * 0.9;
  ctx.fillStyle = C.navy900;
  ctx.fillRect(solid0, 0, solid1 - solid0, H);
  // brick courses on the wall top
  ctx.fillStyle = '#0c1022';
  for (let y = 0; y < H; y += 32) {
    ctx.fillRect(solid0, y, solid1 - solid0, 2);
    const off = (y / 32) % 2 ? 0 : 24;
    for (let x = solid0 + off; x < solid1; x += 48) ctx.fillRect(x, y, 2, 32);
  }
  // the face towards the room
  ctx.fillStyle = C.navy400;
  ctx.fillRect(solid1 - 8, 0, 8, H);
  ctx.fillStyle = C.navy300;
  ctx.fillRect(solid1 - 8, 0, 2, H);
  // pilasters every 320 px
  for (let y = 96; y < H; y += 320) {
    ctx.fillStyle = C.navy500;
    ctx.fillRect(solid1 - 20, y, 20, 64);
    ctx.fillStyle = C.navy300;
    ctx.fillRect(solid1 - 20, y, 20, 3);
    ctx.fillStyle = C.yellow500;
    circle(ctx, solid1 - 10, y + 32, 5, C.yellow300);
  }
  // soft shadow cast on the floor (not solid)
  const g = ctx.createLinearGradient(solid1, 0, G.WALL.w, 0);
  g.addColorStop(0, 'rgba(0,0,0,0.45)');
  g.addColorStop(1, 'rgba(0,0,0,0)');
  ctx.fillStyle = g;
  ctx.fillRect(solid1, 0, G.WALL.w - solid1, H);
}

// ---- gates -----------------------------------------------------------------

// A wall band across the room: top cap, then a front face `face` px high.
function band(ctx, x, w, y0, y1, face) {
  ctx.fillStyle = C.navy900;
  ctx.fillRect(x, y0, w, y1 - y0 - face);
  ctx.fillStyle = '#0c1022';
  for (let y = y0 + 16; y < y1 - face; y += 24) ctx.fillRect(x, y, w, 2);
  ctx.fillStyle = C.navy500;
  ctx.fillRect(x, y1 - face, w, face);
  ctx.fillStyle = C.navy300;
  ctx.fillRect(x, y1 - face, w, 3);
  ctx.fillStyle = C.navy600;
  for (let px = x + 30; px < x + w - 10; px += 60) ctx.fillRect(px, y1 - face + 6, 3, face - 10);
}

function floorShadow(ctx, x, w, y, h) {
  const g = ctx.createLinearGradient(0, y, 0, y + h);
  g.addColorStop(0, 'rgba(0,0,0,0.5)');
  g.addColorStop(1, 'rgba(0,0,0,0)');
  ctx.fillStyle = g;
  ctx.fillRect(x, y, w, h);
}

// Exit gate, hung from the top of the room. Its test rectangle is lifted by
// 12 px, so the solid posts fill the top 88 px and the bottom 12 px are only
// their shadow on the floor. Between the posts (the middle 10/32) is the
// opening: stairs up at the back, the band where the door leaves stand left
// clear (the gate is drawn over them), a threshold in front.
function exitGate(ctx) {
  const g = G.EXIT_GATE;
  const postW = g.w * g.post;
  const solidH = g.h - g.lift;
  const leaf0 = g.h - g.h * G.DOOR.at - G.DOOR.h; // top of the leaves (canvas y)
  const leaf1 = g.h - g.h * G.DOOR.at;
  band(ctx, 0, postW, 0, solidH, 30);
  band(ctx, g.w - postW, postW, 0, solidH, 30);
  floorShadow(ctx, 0, postW, solidH, g.lift);
  floorShadow(ctx, g.w - postW, postW, solidH, g.lift);
  // stairs going up behind the door
  const ox = postW;
  const ow = g.w - 2 * postW;
  for (let i = 0; i < 5; i++) {
    const y = (leaf0 / 5) * i;
    ctx.fillStyle = i % 2 ? '#0e1328' : '#151b36';
    ctx.fillRect(ox, y, ow, leaf0 / 5 + 1);
    ctx.fillStyle = 'rgba(255,255,255,0.10)';
    ctx.fillRect(ox, y, ow, 2);
  }
  // door frame: jambs and the lintel light
  ctx.fillStyle = C.steel;
  ctx.fillRect(ox - 8, 0, 8, solidH);
  ctx.fillRect(ox + ow, 0, 8, solidH);
  ctx.fillStyle = C.navy300;
  ctx.fillRect(ox - 8, 0, 3, solidH);
  ctx.fillRect(ox + ow + 5, 0, 3, solidH);
  // threshold with arrows in front of the door
  ctx.fillStyle = 'rgba(255,201,60,0.9)';
  ctx.fillRect(ox, leaf1, ow, 3);
  for (let i = 0; i < 3; i++) {
    const cx = ox + ow * (i + 1) / 4;
    poly(ctx, [[cx - 8, g.h - 2], [cx, leaf1 + 5], [cx + 8, g.h - 2]], 'rgba(255,201,60,0.6)');
  }
  // EXIT signs on the posts
  for (const sx of [postW - 90, g.w - postW + 20]) {
    fillRound(ctx, sx, 24, 70, 30, 6, C.green600);
    label(ctx, 'EXIT', sx + 35, 40, { size: 20, color: C.cream });
  }
}

// Entry gates stand on the bottom edge; the whole band is closed behind the
// agent (it cannot walk back down), the middle shows where it came in.
function entryGate(ctx, first) {
  const g = G.ENTRY_GATE;
  const postW = g.w * 11 / 32;
  const ox = postW;
  const ow = g.w - 2 * postW;
  band(ctx, 0, postW, 10, g.h, 26);
  band(ctx, g.w - postW, postW, 10, g.h, 26);
  if (first) {
    // the tower's front door, shut, with a red mat before it
    ctx.fillStyle = '#0e1328';
    ctx.fillRect(ox, 10, ow, g.h - 10);
    fillRound(ctx, ox + 8, 14, ow / 2 - 10, g.h - 18, 4, C.sky300);
    fillRound(ctx, ox + ow / 2 + 2, 14, ow / 2 - 10, g.h - 18, 4, C.sky300);
    ctx.fillStyle = 'rgba(255,255,255,0.6)';
    ctx.fillRect(ox + 20, 20, 6, g.h - 30);
    ctx.fillRect(ox + ow / 2 + 14, 20, 6, g.h - 30);
    fillRound(ctx, ox + ow / 2 - 14, g.h / 2, 10, 4, 2, C.ink);
    fillRound(ctx, ox + ow / 2 + 4, g.h / 2, 10, 4, 2, C.ink);
    fillRound(ctx, ox + 20, 0, ow - 40, 12, 4, C.red500);
  } else {
    // the landing at the top of the stairs from the room below
    for (let i = 0; i < 4; i++) {
      const y = 10 + ((g.h - 10) / 4) * i;
      ctx.fillStyle = i % 2 ? '#151b36' : '#0e1328';
      ctx.fillRect(ox, y, ow, (g.h - 10) / 4 + 1);
      ctx.fillStyle = 'rgba(255,255,255,0.10)';
      ctx.fillRect(ox, y, ow, 2);
    }
  }
  // hazard stripe: no way back
  ctx.save();
  ctx.beginPath();
  ctx.rect(ox, 0, ow, 10);
  ctx.clip();
  ctx.fillStyle = C.yellow500;
  ctx.fillRect(ox, 0, ow, 10);
  ctx.fillStyle = C.ink;
  for (let x = ox - 20; x < ox + ow + 20; x += 20) poly(ctx, [[x, 10], [x + 10, 0], [x + 20, 0], [x + 10, 10]], C.ink);
  ctx.restore();
}

// ---- door leaves -------------------------------------------------------------

// Both leaves are centred on the door point; the left one is drawn in the
// left half of its picture, the right one in the right half.
function doorLeaf(ctx, left) {
  const d = G.DOOR;
  const x = left ? 0 : d.w - d.leaf;
  fillRound(ctx, x, 0, d.leaf, d.h, 4, C.ink);
  fillRound(ctx, x + 3, 3, d.leaf - 6, d.h - 6, 3, C.teal700);
  ctx.fillStyle = C.teal900;
  ctx.fillRect(x + 3, d.h - 12, d.leaf - 6, 9);
  ctx.fillStyle = C.blue300;
  ctx.fillRect(x + 3, 5, d.leaf - 6, 3);
  // handle at the meeting edge
  const hx = left ? x + d.leaf - 18 : x + 10;
  fillRound(ctx, hx, 10, 8, 14, 3, C.sky300);
  // stripes
  ctx.fillStyle = 'rgba(0,0,0,0.18)';
  for (let i = 0; i < 4; i++) ctx.fillRect(x + 14 + i * 20, 10, 4, d.h - 24);
}

// ---- furniture (seen from the front and above) --------------------------------

function shadowUnder(ctx, x, y, w, h) {
  ctx.fillStyle = 'rgba(0,0,0,0.35)';
  roundRect(ctx, x, y, w, h, 8);
  ctx.fill();
}

// Type 1: a desk with a computer, standing against the right-hand wall.
function box1(ctx) {
  const { w, h } = G.BOXES[1];
  const front = 30;
  shadowUnder(ctx, 6, 10, w - 6, h - 10);
  fillRound(ctx, 0, 0, w, h, 8, C.ink);
  fillRound(ctx, 3, 3, w - 6, h - 6 - front, 6, C.wood300);
  fillRound(ctx, 3, h - front - 6, w - 6, front + 3, 5, C.wood700);
  ctx.fillStyle = C.wood500;
  for (let y = 16; y < h - front - 8; y += 22) ctx.fillRect(6, y, w - 12, 2);
  // drawers on the front
  for (const dx of [10, w / 2 + 4]) {
    fillRound(ctx, dx, h - front, w / 2 - 14, front - 10, 3, C.wood500);
    fillRound(ctx, dx + (w / 2 - 14) / 2 - 8, h - front + 8, 16, 4, 2, C.wood900);
  }
  // monitor against the wall side, screen facing the room
  fillRound(ctx, w - 40, 18, 26, 84, 5, C.ink);
  fillRound(ctx, w - 36, 22, 10, 76, 3, C.teal500);
  ctx.fillStyle = 'rgba(255,255,255,0.5)';
  ctx.fillRect(w - 34, 28, 3, 30);
  fillRound(ctx, w - 18, 50, 10, 20, 3, C.ink);
  // keyboard and mouse
  fillRound(ctx, w - 76, 30, 24, 64, 4, C.navy600);
  ctx.fillStyle = C.navy300;
  for (let i = 0; i < 6; i++) ctx.fillRect(w - 72, 36 + i * 9, 16, 4);
  ellipse(ctx, w - 64, 112, 7, 10, C.navy600);
  // papers and a mug
  ctx.save();
  ctx.translate(34, 120);
  ctx.rotate(-0.15);
  fillRound(ctx, -20, -14, 40, 30, 2, C.cream);
  ctx.fillStyle = C.steel;
  for (let i = 0; i < 4; i++) ctx.fillRect(-14, -8 + i * 6, 26, 2);
  ctx.restore();
  circle(ctx, 30, 40, 12, C.ink);
  circle(ctx, 30, 40, 9, C.cream);
  circle(ctx, 30, 40, 6, C.wood700);
}

// Type 2: a stack of wooden crates.
function box2(ctx) {
  const { w, h } = G.BOXES[2];
  const front = 34;
  shadowUnder(ctx, 6, 10, w - 6, h - 10);
  fillRound(ctx, 0, 0, w, h, 6, C.ink);
  fillRound(ctx, 3, 3, w - 6, h - 6 - front, 4, C.wood300);
  fillRound(ctx, 3, h - front - 4, w - 6, front + 1, 4, C.wood500);
  // lid planks
  ctx.fillStyle = C.wood500;
  for (let y = 18; y < h - front - 6; y += 18) ctx.fillRect(6, y, w - 12, 3);
  ctx.strokeStyle = C.wood700;
  ctx.lineWidth = 6;
  ctx.beginPath();
  ctx.moveTo(10, 10);
  ctx.lineTo(w - 10, h - front - 10);
  ctx.moveTo(w - 10, 10);
  ctx.lineTo(10, h - front - 10);
  ctx.stroke();
  // front face planks and a stencil
  ctx.fillStyle = C.wood700;
  ctx.fillRect(3, h - front - 4, w - 6, 4);
  ctx.fillRect(3, h - 12, w - 6, 4);
  label(ctx, 'PIM', w / 2, h - front / 2 - 4, { size: 18, color: C.wood900 });
  for (const [x, y] of [[10, 10], [w - 10, 10], [10, h - front - 10], [w - 10, h - front - 10]]) circle(ctx, x, y, 3, C.wood900);
}

// Type 3: a long meeting table with files and a lamp.
function box3(ctx) {
  const { w, h } = G.BOXES[3];
  const front = 28;
  shadowUnder(ctx, 8, 12, w - 8, h - 12);
  fillRound(ctx, 0, 0, w, h, 14, C.ink);
  fillRound(ctx, 3, 3, w - 6, h - 6 - front, 12, C.wood500);
  fillRound(ctx, 10, 10, w - 20, h - 20 - front, 8, C.wood300);
  fillRound(ctx, 3, h - front - 8, w - 6, front + 5, 10, C.wood700);
  ctx.fillStyle = C.wood900;
  ctx.fillRect(20, h - front, 8, front - 6);
  ctx.fillRect(w - 28, h - front, 8, front - 6);
  // green lamp
  circle(ctx, 40, 34, 16, C.ink);
  circle(ctx, 40, 34, 13, C.green400);
  circle(ctx, 40, 34, 5, C.yellow300);
  // files
  for (let i = 0; i < 3; i++) {
    fillRound(ctx, 76 + i * 30, 22 + (i % 2) * 6, 26, 40, 2, [C.cream, C.sky300, C.yellow300][i]);
    ctx.fillStyle = C.steel;
    ctx.fillRect(80 + i * 30, 30 + (i % 2) * 6, 18, 2);
    ctx.fillRect(80 + i * 30, 36 + (i % 2) * 6, 14, 2);
  }
  // a blue folder: top secret
  ctx.save();
  ctx.translate(w - 36, 50);
  ctx.rotate(0.2);
  fillRound(ctx, -18, -22, 36, 44, 3, C.blue500);
  fillRound(ctx, -12, -4, 24, 8, 2, C.cream);
  ctx.restore();
}

module.exports = [
  ...floors.map((draw, i) => ({ name: `main_back_floor_${i + 1}.png`, w: W, h: H, draw })),
  { name: 'main_back_wall_01.png', ...G.WALL, draw: wall },
  { name: 'gate.png', w: G.EXIT_GATE.w, h: G.EXIT_GATE.h, draw: exitGate },
  { name: 'main_back_gate_01.png', ...G.ENTRY_GATE, draw: (ctx) => entryGate(ctx, true) },
  { name: 'main_back_gate_02.png', ...G.ENTRY_GATE, draw: (ctx) => entryGate(ctx, false) },
  { name: 'door_1.png', w: G.DOOR.w, h: G.DOOR.h, draw: (ctx) => doorLeaf(ctx, true) },
  { name: 'door_2.png', w: G.DOOR.w, h: G.DOOR.h, draw: (ctx) => doorLeaf(ctx, false) },
  { name: 'main_box_1.png', ...G.BOXES[1], draw: box1 },
  { name: 'main_box_2.png', ...G.BOXES[2], draw: box2 },
  { name: 'main_box_3.png', ...G.BOXES[3], draw: box3 },
];
