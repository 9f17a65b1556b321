'use strict';
// Searches a room for a way from the start point to the exit opening that no
// guard or camera sees, with the guards and cameras moving as in the game.
// The agent moves on a 16 px grid, one cell (either axis or both) per 1/30 s,
// which is 80 % of its top speed; sight shapes are widened by a margin so a
// way found here leaves room for an unsteady hand.

const M = require('./roommodel');

const CELL = 16;
const DT_CHECK = 1 / 30;

function solve(room, { horizon = 60, margin = 8, speed = 0.8, startAt = 0 } = {}) {
  // sight is tested every 1/30 s; the agent may step one cell on the steps
  // that its pace (`speed` times the top speed of 600 px/s) allows
  const DT = DT_CHECK;
  const cellsPerStep = (600 * speed * DT) / CELL;
  const MARGIN_GUARD = { r: margin, a: margin / 2 };
  const MARGIN_CAMERA = { r: margin };
  const cols = Math.ceil(room.width / CELL);
  const rows = Math.ceil((room.height + 16) / CELL);
  const n = cols * rows;
  const free = new Uint8Array(n);
  const goal = new Uint8Array(n);
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      const x = c * CELL + CELL / 2;
      const y = r * CELL + CELL / 2;
      free[r * cols + c] = M.blocked(room, x, y) ? 0 : 1;
      goal[r * cols + c] = M.cleared(room, x, y) ? 1 : 0;
    }
  }
  const start = M.startPoint();
  const sc = Math.floor(start.x / CELL);
  const sr = Math.floor(start.y / CELL);
  let cur = new Uint8Array(n);
  let parent = [];
  cur[sr * cols + sc] = 1;
  const steps = Math.round(horizon / DT);
  const seen = (x, y, guards, rots) => {
    for (const g of guards) if (M.guardSees(g, x, y, MARGIN_GUARD)) return true;
    for (let i = 0; i < room.cameras.length; i++) {
      if (M.cameraSees(room.cameras[i], rots[i], x, y, MARGIN_CAMERA)) return true;
    }
    return false;
  };
  for (let s = 1; s <= steps; s++) {
    const t = s * DT;
    const guards = room.guards.map((g) => M.guardAt(g, t));
    const rots = room.cameras.map((c) => M.cameraAt(c, t));
    const next = new Uint8Array(n);
    const from = new Int32Array(n).fill(-1);
    let any = false;
    // the agent stands at the start until `startAt` (play begins whenever the
    // player tilts), then walks at its pace
    const reach = t > startAt && Math.floor(s * cellsPerStep) > Math.floor((s - 1) * cellsPerStep) ? 1 : 0;
    for (let i = 0; i < n; i++) {
      if (!cur[i]) continue;
      const r0 = Math.floor(i / cols);
      const c0 = i % cols;
      for (let dr = -reach; dr <= reach; dr++) {
        for (let dc = -reach; dc <= reach; dc++) {
          const r = r0 + dr;
          const c = c0 + dc;
          if (r < 0 || c < 0 || r >= rows || c >= cols) continue;
          const j = r * cols + c;
          if (next[j] || !free[j]) continue;
          // a diagonal step needs one of its two sides open too
          if (dr && dc && !free[r0 * cols + c] && !free[r * cols + c0]) continue;
          if (seen(c * CELL + CELL / 2, r * CELL + CELL / 2, guards, rots)) continue;
          next[j] = 1;
          from[j] = i;
          any = true;
          if (goal[j]) {
            parent.push(from);
            return { ok: true, time: t, path: tracePath(parent, j, cols) };
          }
        }
      }
    }
    if (!any) return { ok: false, time: t, reason: 'every way is seen' };
    parent.push(from);
    cur = next;
  }
  return { ok: false, time: horizon, reason: `no way out within ${horizon} s` };
}

function tracePath(parent, j, cols) {
  const pts = [];
  let cell = j;
  for (let s = parent.length - 1; s >= 0 && cell >= 0; s--) {
    pts.push({ x: (cell % cols) * CELL + CELL / 2, y: Math.floor(cell / cols) * CELL + CELL / 2 });
    cell = parent[s][cell];
  }
  if (cell >= 0) pts.push({ x: (cell % cols) * CELL + CELL / 2, y: Math.floor(cell / cols) * CELL + CELL / 2 });
  return pts.reverse();
}

// Whether the start point is safe at every moment of the first `horizon`
// seconds (play may begin whenever the player tilts).
function startAlwaysSafe(room, horizon = 60) {
  const p = M.startPoint();
  for (let t = 0; t <= horizon; t += DT_CHECK) {
    for (const g of room.guards) if (M.guardSees(M.guardAt(g, t), p.x, p.y)) return { ok: false, t, what: `guard ${g.index + 1}` };
    for (const c of room.cameras) if (M.cameraSees(c, M.cameraAt(c, t), p.x, p.y)) return { ok: false, t, what: `camera ${c.index + 1}` };
  }
  return { ok: true };
}

module.exports = { solve, startAlwaysSafe };
