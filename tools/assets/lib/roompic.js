'use strict';
// Pictures of the rooms as the game lays them out (same sprites, anchors and
// drawing order), with the patrols, sweeps, blocking shapes and a way through
// drawn over them.

const sharp = require('sharp');
const { canvas, label, C } = require('./gfx');
const { render } = require('./sheets');
const G = require('./geometry');
const M = require('./roommodel');

function tinted(cv, color) {
  const out = canvas(cv.width, cv.height);
  const ctx = out.getContext('2d');
  ctx.drawImage(cv, 0, 0);
  ctx.globalCompositeOperation = 'multiply';
  ctx.fillStyle = color;
  ctx.fillRect(0, 0, cv.width, cv.height);
  ctx.globalCompositeOperation = 'destination-in';
  ctx.drawImage(cv, 0, 0);
  return out;
}

class Art {
  constructor(items, scale) {
    this.scale = scale;
    this.items = Object.fromEntries(items.map((it) => [it.name, it]));
    this.cache = {};
  }

  get(name, tint) {
    const key = `${name}|${tint || ''}`;
    if (!this.cache[key]) {
      const cv = render(this.items[name], this.scale);
      this.cache[key] = tint ? tinted(cv, tint) : cv;
    }
    return this.cache[key];
  }
}

// Draws one frame with its anchor at a room point (y up), rotated clockwise.
function put(ctx, art, name, x, y, { ax = 0.5, ay = 0.5, rotation = 0, flip = false, tint = null, alpha = 1 } = {}, roomH) {
  const img = art.get(name, tint);
  const k = art.scale;
  ctx.save();
  ctx.globalAlpha = alpha;
  ctx.translate(x * k, (roomH - y) * k);
  ctx.rotate((rotation * Math.PI) / 180);
  if (flip) ctx.scale(-1, 1);
  ctx.drawImage(img, -ax * img.width, -(1 - ay) * img.height);
  ctx.restore();
}

async function roomPicture(room, art, { t = 0, title = '', path = null, note = '', bare = false } = {}) {
  const k = art.scale;
  const H = room.height;
  const W = room.width;
  const head = bare ? 0 : 60;
  const cv = canvas(W * k, H * k + head);
  const ctx = cv.getContext('2d');
  ctx.fillStyle = C.navy900;
  ctx.fillRect(0, 0, cv.width, cv.height);
  ctx.save();
  ctx.translate(0, head);
  ctx.beginPath();
  ctx.rect(0, 0, W * k, H * k);
  ctx.clip();
  const draws = [];
  const add = (z, fn) => draws.push({ z, i: draws.length, fn });
  for (let f = 1; f <= room.floors; f++) {
    const y0 = G.TILE_H * (f - 1);
    add(2, () => put(ctx, art, `main_back_floor_${f}.png`, W / 2, y0, { ay: 0 }, H));
    add(3, () => put(ctx, art, 'main_back_wall_01.png', 0, y0, { ay: 0 }, H));
    add(3, () => put(ctx, art, 'main_back_wall_01.png', W, y0, { ay: 0, flip: true }, H));
  }
  for (const b of room.boxes) {
    if (!G.BOXES[b.type]) continue;
    add(Math.trunc(100000 - (b.block.y + b.block.h)), () => put(ctx, art, `main_box_${b.type}.png`, b.x, b.y, { flip: b.mirrored }, H));
  }
  for (const g of room.guards) {
    const at = M.guardAt(g, t);
    add(Math.trunc(100000 - at.y), () => {
      put(ctx, art, 'main_sector.png', at.x, at.y, { ay: 0, rotation: at.rotation, tint: '#ffff00' }, H);
      put(ctx, art, 'main_enemy3_1.png', at.x, at.y, { rotation: at.rotation }, H);
    });
  }
  for (const c of room.cameras) {
    const rot = M.cameraAt(c, t);
    add(100002, () => {
      put(ctx, art, 'main_camera_sector.png', c.x, c.y, { ay: 0, rotation: rot }, H);
      put(ctx, art, `main_enemy${c.type}.png`, c.x, c.y, { ax: c.type === 1 ? 0 : 1, ay: 0.5 }, H);
    });
  }
  const entry = room.id === 1 ? 'main_back_gate_01.png' : 'main_back_gate_02.png';
  add(Math.trunc(100000 - G.ENTRY_GATE.h), () => put(ctx, art, entry, W / 2, 0, { ay: 0 }, H));
  add(Math.trunc(100000 - H), () => put(ctx, art, 'gate.png', W / 2, H, { ay: 1 }, H));
  const doorY = H - G.EXIT_GATE.h + G.EXIT_GATE.h * G.DOOR.at;
  add(9, () => put(ctx, art, 'door_1.png', W / 2, doorY, { ay: 0 }, H));
  add(10, () => put(ctx, art, 'door_2.png', W / 2, doorY, { ay: 0 }, H));
  const start = M.startPoint();
  add(Math.trunc(100000 - start.y), () => put(ctx, art, 'main_player_1.png', start.x, start.y, {}, H));
  draws.sort((a, b) => a.z - b.z || a.i - b.i);
  for (const d of draws) d.fn();

  if (bare) {
    ctx.restore();
    return cv;
  }
  // overlays: patrol lines, camera sweeps, blocking shapes, a way through
  const P = (x, y) => [x * k, (H - y) * k];
  ctx.lineWidth = 2;
  for (const g of room.guards) {
    const dir = { 1: [1, 0], 2: [-1, 0], 3: [0, 1], 4: [0, -1] }[g.direction] || [0, 0];
    ctx.strokeStyle = 'rgba(255,228,138,0.9)';
    ctx.setLineDash([6, 4]);
    ctx.beginPath();
    ctx.moveTo(...P(g.x, g.y));
    ctx.lineTo(...P(g.x + dir[0] * g.distance, g.y + dir[1] * g.distance));
    ctx.stroke();
    ctx.setLineDash([]);
  }
  for (const c of room.cameras) {
    ctx.strokeStyle = 'rgba(160,220,255,0.9)';
    ctx.setLineDash([3, 4]);
    ctx.beginPath();
    const rest = c.start + 90 + (c.type === 2 ? 180 : 0);
    for (let i = 0; i <= 20; i++) {
      const d = M.cameraDisc(c, rest + (c.move * i) / 20);
      if (i === 0) ctx.moveTo(...P(d.x, d.y)); else ctx.lineTo(...P(d.x, d.y));
    }
    ctx.stroke();
    ctx.setLineDash([]);
  }
  ctx.strokeStyle = 'rgba(255,80,80,0.8)';
  ctx.lineWidth = 1;
  for (const b of room.boxes) {
    const [x0, y0] = P(b.block.x, b.block.y + b.block.h);
    ctx.strokeRect(x0, y0, b.block.w * k, b.block.h * k);
  }
  if (path) {
    ctx.fillStyle = 'rgba(120,255,160,0.9)';
    path.forEach((p, i) => {
      if (i % 3) return;
      const [x, y] = P(p.x, p.y);
      ctx.fillRect(x - 1.5, y - 1.5, 3, 3);
    });
  }
  ctx.restore();
  label(ctx, title, 10, 20, { size: 20, align: 'left', color: C.cream });
  label(ctx, note, 10, 45, { size: 14, font: 'PimMedium', align: 'left', color: C.steel, maxWidth: W * k - 20 });
  return sharp(cv.toBuffer('image/png')).png({ compressionLevel: 9 }).toBuffer();
}

module.exports = { roomPicture, Art };
