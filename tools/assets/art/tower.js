'use strict';
// The tower's own wall, shown by the game screen wherever no room covers the window: above the
// tower on a tall phone, and beside its rooms in landscape. Dark brick courses of the tower's
// outside, with a few unlit windows, quiet enough to stay behind the rooms.

const { C, fillRound, hash } = require('../lib/gfx');

const W = 480;
const H = 1040;

function towerWall(ctx) {
  const g = ctx.createLinearGradient(0, 0, 0, H);
  g.addColorStop(0, C.navy800);
  g.addColorStop(1, C.navy900);
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, W, H);
  // brick courses, every other one set off by half a brick
  ctx.fillStyle = 'rgba(8,10,24,0.55)';
  for (let y = 0; y < H; y += 24) {
    ctx.fillRect(0, y, W, 2);
    const off = (y / 24) % 2 ? 0 : 30;
    for (let x = off; x < W; x += 60) ctx.fillRect(x, y, 2, 24);
  }
  // a few dark windows in rows, as the tower shows them from outside
  for (let row = 0; row < 8; row++) {
    for (let k = 0; k < 4; k++) {
      if (hash(row * 11 + k * 5) > 0.45) continue;
      const x = 34 + k * 118;
      const y = 60 + row * 124;
      fillRound(ctx, x, y, 56, 70, 5, 'rgba(6,8,20,0.7)');
      fillRound(ctx, x + 4, y + 4, 48, 62, 4, C.navy700);
      ctx.fillStyle = 'rgba(106,122,179,0.18)';
      ctx.fillRect(x + 6, y + 6, 10, 58);
    }
  }
}

module.exports = [{ name: 'main_back_tower.png', w: W, h: H, draw: towerWall }];
