'use strict';
// The fifteen rooms. Authored in grid cells (64 px on the 640-wide screen: ten
// across, fifteen up a floor tile) and written in the units the stage file
// uses: cells for rooms 1 to 7, design units (32 to a cell) from room 8 on.
// Guard speeds are cells per second in every room; camera X is always in
// cells (0 is the left wall, 10 the right one).
//
// Handy numbers, in cells: the agent walks between x 0.5 and 9.5 and starts at
// (5, 1.72); the exit opening is x 3.44 to 6.56 at the top; a guard sees 2.28
// ahead in a 62 degree cone and 0.47 all round; a camera's disc (radius 0.78)
// runs on a circle of 2.34 around it. Desks (type 1) are 2 x 3 and stand
// against a wall at x 1.5 or 8.5; crates (type 2) 1.75 x 2, blocking 2.45
// wide; tables (type 3) 3 x 2, blocking 4.2 wide.

const R = 1; const L = 2; const U = 3; const D = 4; // guard directions

const desk = (x, y) => ({ TYPE: 1, X: x, Y: y });
const crate = (x, y) => ({ TYPE: 2, X: x, Y: y });
const table = (x, y) => ({ TYPE: 3, X: x, Y: y });
const guard = (dir, x, y, dist, speed, stop = 1, delay = 0) => ({ DIRECTION: dir, X: x, Y: y, DISTANCE: dist, SPEED: speed, STOPTIME: stop, STARTDELAY: delay });
// A camera on the left (x 0) or right (x 10) wall. start: degrees from
// straight into the room, clockwise; move: the sweep; speed: 360 = 1 s a half.
const cam = (x, y, start, move, speed, stop = 0.5, delay = 0) => ({ START_ANGLE: start, MOVE_ANGLE: move, X: x, Y: y, SPEED: speed, STOPTIME: stop, STARTDELAY: delay });

// A row of furniture across the hall at height y, laid out from the left wall
// by the widths of the pictures: "D" desk (against a wall, so first or last),
// "c" crate, "t" table, "_1.5" a gap that wide, "_" a gap taking what is left.
// Pictures side by side touch; their blocking shapes overlap.
function row(y, pattern) {
  const widths = { D: 2, c: 1.75, t: 3 };
  const tokens = pattern.trim().split(/\s+/);
  const width = (t) => (t === '_' ? 0 : t[0] === '_' ? Number(t.slice(1)) : widths[t]);
  const fixed = tokens.reduce((sum, t) => sum + width(t), 0);
  const free = tokens.filter((t) => t === '_').length;
  const fill = free ? (9 - fixed) / free : 0;
  if (fill < 0 || fixed > 9 + 1e-9) throw new Error(`row "${pattern}" is wider than the hall`);
  let x = 0.5;
  const boxes = [];
  for (const t of tokens) {
    const w = t === '_' ? fill : width(t);
    if (t === 'D') boxes.push(desk(x < 5 ? 1.5 : 8.5, y));
    else if (t === 'c') boxes.push(crate(x + w / 2, y));
    else if (t === 't') boxes.push(table(x + w / 2, y));
    x += w;
  }
  return boxes;
}

// Rows of crates two cells high with two-cell lanes between them, the gaps
// at alternating ends: the way zigzags along the lanes.
const LEFT_GAP = 'c _ c c c';
const RIGHT_GAP = 'c c c _ c';
const MID_GAP = 'c c _ c c';

function zigzag(y0, rows, firstGap) {
  const out = [];
  for (let i = 0; i < rows; i++) out.push(...row(y0 + 4 * i, (i % 2 === 0) === (firstGap === 'right') ? RIGHT_GAP : LEFT_GAP));
  return out;
}

// A door by a wall, one cell and a third wide, with a camera on that wall just
// above it: at rest its circle lies on the door; it sweeps away and back.
function camDoor(side, y, { speed = 360, stop = 1, delay = 0, move = 70 } = {}) {
  const left = side === 'left';
  return {
    boxes: row(y, left ? '_1.65 c t _0.6 D' : 'D _0.6 t c _1.65'),
    cam: left ? cam(0, y + 3.04, 60, -move, speed, stop, delay) : cam(10, y + 3.04, -60, move, speed, stop, delay),
  };
}

// Puts camera doors into a room: boxes and cameras of each.
function withCamDoors(room, doors) {
  return {
    ...room,
    boxes: [...room.boxes, ...doors.flatMap((d) => d.boxes)],
    cams: [...room.cams, ...doors.map((d) => d.cam)],
  };
}

const DESIGNS = [
  {
    idea: 'One guard walks to and fro across the hall: wait until it has passed, then slip behind its back.',
    floors: 1,
    boxes: [...row(11.6, 'c _ c'), desk(8.5, 4.5)],
    guards: [guard(R, 1.5, 8, 7, 1.2, 1.5)],
    cams: [],
  },
  {
    idea: 'Desks and crates close the hall but for one way through, and a guard walks to and fro beyond it: go through behind its back.',
    floors: 1,
    boxes: [...row(6.5, 'D c _ D'), crate(1.4, 11.6)],
    guards: [guard(R, 1.2, 9.6, 7.6, 1.4, 1)],
    cams: [],
  },
  withCamDoors({
    idea: 'The first camera: a row of furniture leaves a narrow gap by the left wall; the camera above it rests its circle on the gap, then looks away.',
    floors: 1,
    boxes: [crate(8.6, 11.6)],
    guards: [],
    cams: [],
  }, [camDoor('left', 6, { speed: 450, stop: 0.8, move: 80 })]),
  {
    idea: 'Two floors, two doors in rows of crates, and above each a guard pacing up and down, looking into the door on its way back: go through behind its back, then step aside.',
    floors: 2,
    boxes: [...row(6, MID_GAP), ...row(18, LEFT_GAP), desk(8.5, 25)],
    guards: [guard(D, 5, 11, 3.5, 1.4, 1), guard(D, 3.25, 23.8, 4, 1.6, 0.8, 0.5)],
    cams: [],
  },
  withCamDoors({
    idea: 'Crossfire: two narrow gaps by the walls, each watched by a camera on its wall, and a guard pacing up and down between them.',
    floors: 2,
    boxes: [desk(8.5, 25.5)],
    guards: [guard(U, 5, 10.5, 5, 1.3, 1)],
    cams: [],
  }, [camDoor('left', 6, { speed: 330, stop: 1.1, move: 60 }), camDoor('right', 18, { speed: 330, stop: 1.1, delay: 0.7, move: 75 })]),
  {
    idea: 'The storeroom: rows of crates make narrow lanes with doors at alternate ends, and a guard walks each lane: follow it along, never meet it.',
    floors: 2,
    boxes: [...zigzag(6, 3, 'right'), crate(8.4, 22.5), desk(1.5, 25.5)],
    guards: [guard(L, 8.8, 8, 7.6, 1.6, 0.8), guard(R, 1.2, 12, 7.6, 1.7, 0.8, 1)],
    cams: [],
  },
  withCamDoors({
    idea: 'The guarded door: a guard paces across the exit itself, a camera watches the last gap and another guard looks down into the first door.',
    floors: 2,
    boxes: [...row(8, MID_GAP)],
    guards: [guard(D, 5, 13.5, 3.8, 1.5, 0.8), guard(R, 2.6, 26.6, 4.8, 1.6, 0.6)],
    cams: [],
  }, [camDoor('right', 18.5, { speed: 360, stop: 1, move: 90 })]),
  {
    idea: 'The long hall: rows of crates with doors in the middle, and quick guards crossing the lanes between them on staggered beats: go from door to door just behind them.',
    floors: 2,
    boxes: [...row(6, MID_GAP), ...row(10, MID_GAP), ...row(14, MID_GAP), ...row(18, MID_GAP), ...row(22, MID_GAP)],
    guards: [guard(R, 1.2, 8, 7.6, 2.4, 0.4), guard(L, 8.8, 12, 7.6, 2.6, 0.4, 1.2), guard(R, 1.2, 16, 7.6, 2.8, 0.4, 0.5), guard(L, 8.8, 20, 7.6, 3, 0.4, 1.6)],
    cams: [],
  },
  withCamDoors({
    idea: 'Three floors: a storeroom of four lanes, each with its guard, then a camera door, then a door with a guard looking down into it.',
    floors: 3,
    boxes: [...zigzag(6, 5, 'right'), ...row(37, MID_GAP)],
    guards: [guard(L, 8.8, 8, 7.6, 1.8, 0.6), guard(R, 1.2, 12, 7.6, 1.9, 0.6, 0.8), guard(L, 8.8, 16, 7.6, 2, 0.6, 0.3), guard(R, 1.2, 20, 7.6, 2.1, 0.6, 1.1), guard(D, 5, 42, 3.4, 1.7, 0.6)],
    cams: [],
  }, [camDoor('left', 28.5, { speed: 330, stop: 1, move: 75 })]),
  withCamDoors({
    idea: 'The camera gallery: narrow doors alternate from wall to wall, each with a camera resting its circle on it to its own beat.',
    floors: 3,
    boxes: [],
    guards: [guard(L, 8.8, 41, 7.6, 1.8, 0.6)],
    cams: [],
  }, [camDoor('left', 5, { speed: 330, stop: 1, move: 60 }), camDoor('right', 12, { speed: 310, stop: 1.1, delay: 0.4, move: 80 }),
    camDoor('left', 19, { speed: 300, stop: 1.1, delay: 0.8, move: 90 }), camDoor('right', 26, { speed: 290, stop: 1.2, delay: 0.2, move: 65 }),
    camDoor('left', 33, { speed: 280, stop: 1.2, delay: 0.6 })]),
  {
    idea: 'The archive: sentries stand above the doors and turn about on the spot; go through while one looks up, then pass it while it looks down.',
    floors: 3,
    boxes: [...row(6, MID_GAP), ...row(15.5, MID_GAP), ...row(25, MID_GAP), ...row(34.5, MID_GAP)],
    guards: [guard(U, 5, 8.4, 0, 1, 0.8), guard(D, 5, 17.9, 0, 1, 0.7, 0.6), guard(U, 5, 27.4, 0, 1, 0.6, 0.3), guard(D, 5, 36.9, 0, 1, 0.6), guard(L, 8.8, 41.5, 7.6, 2, 0.5)],
    cams: [],
  },
  withCamDoors({
    idea: 'The vault corridor: pairs of guards walk towards each other and meet right over the doors; go through when they part. A camera watches the side door above.',
    floors: 3,
    boxes: [...row(6, MID_GAP), ...row(10, MID_GAP), ...row(18, MID_GAP), ...row(22, MID_GAP)],
    guards: [guard(R, 1.2, 8, 3.3, 1.9, 0.5), guard(L, 8.8, 8, 3.3, 1.9, 0.5), guard(R, 1.2, 20, 3.3, 2.3, 0.4, 0.5), guard(L, 8.8, 20, 3.3, 2.3, 0.4, 0.5), guard(D, 5, 41, 5, 2.3, 0.4)],
    cams: [],
  }, [camDoor('left', 30, { speed: 300, stop: 1.1, move: 85 })]),
  withCamDoors({
    idea: 'Four floors: lanes, pacing guards, a sentry and a camera door in turn, and the guards speed up floor by floor.',
    floors: 4,
    boxes: [...zigzag(6, 3, 'left'), ...row(20, MID_GAP), ...row(36, MID_GAP), ...zigzag(44, 3, 'right')],
    guards: [guard(R, 1.2, 8, 7.6, 2.3, 0.5), guard(L, 8.8, 12, 7.6, 2.5, 0.4, 0.6), guard(D, 5, 25.5, 3.6, 2.3, 0.4), guard(U, 5, 38.4, 0, 1, 0.6), guard(L, 8.8, 46, 7.6, 2.7, 0.3), guard(R, 1.2, 50, 7.6, 2.9, 0.3, 0.9)],
    cams: [],
  }, [camDoor('left', 28.5, { speed: 300, stop: 1.1, move: 80 })]),
  withCamDoors({
    idea: 'The security floor: every door by a wall has a camera resting on it and a quick guard pacing above it.',
    floors: 4,
    boxes: [],
    guards: [guard(D, 1.2, 11.5, 4, 2.4, 0.4), guard(D, 8.8, 22.5, 4, 2.6, 0.4, 0.4), guard(D, 1.2, 33.5, 4, 2.8, 0.3, 0.2), guard(D, 8.8, 44.5, 4, 3, 0.3, 0.6), guard(R, 2.6, 56.6, 4.8, 2.8, 0.3)],
    cams: [],
  }, [camDoor('left', 5, { speed: 300, stop: 1.2, move: 60 }), camDoor('right', 16, { speed: 290, stop: 1.2, delay: 0.5, move: 90 }),
    camDoor('left', 27, { speed: 280, stop: 1.3, delay: 0.2 }), camDoor('right', 38, { speed: 270, stop: 1.3, delay: 0.7 }),
    camDoor('left', 49, { speed: 260, stop: 1.4, delay: 0.4 })]),
  withCamDoors({
    idea: 'The summit: quick guards in narrow lanes, a sentry, a pacing guard over a door, camera doors on both walls and a guard at the exit.',
    floors: 4,
    boxes: [...zigzag(6, 4, 'right'), ...row(24, MID_GAP), ...zigzag(41, 3, 'left')],
    guards: [guard(L, 8.8, 8, 7.6, 2.6, 0.3), guard(R, 1.2, 12, 7.6, 2.8, 0.3, 0.7), guard(L, 8.8, 16, 7.6, 3, 0.3, 0.2), guard(D, 5, 28.4, 0, 1, 0.5), guard(R, 1.2, 43, 7.6, 3.1, 0.3), guard(L, 8.8, 47, 7.6, 3.3, 0.3, 0.5), guard(R, 2.6, 56.6, 4.8, 3, 0.2)],
    cams: [],
  }, [camDoor('right', 33, { speed: 260, stop: 1.3, move: 85 }), camDoor('left', 51.5, { speed: 250, stop: 1.3, delay: 0.3, move: 65 })]),
];

// In the order of play: difficulty rises room by room.
const ROOMS = [0, 1, 2, 7, 3, 5, 4, 6, 10, 11, 8, 9, 12, 13, 14].map((i) => DESIGNS[i]);

// Values in the units the stage file uses for room `id`.
function toFile(id, room) {
  // cells to two decimals; design units to half a unit
  const q = id <= 7 ? (v) => Math.round(v * 100) / 100 : (v) => Math.round(v * 64) / 2;
  return {
    FLOOR: Array.from({ length: room.floors }, (_, i) => i + 1),
    BOX: room.boxes.map((b) => ({ X: q(b.X), Y: q(b.Y), TYPE: b.TYPE })),
    ENEMY: room.guards.map((g) => ({
      DIRECTION: g.DIRECTION, X: q(g.X), Y: q(g.Y), DISTANCE: q(g.DISTANCE),
      SPEED: g.SPEED, STOPTIME: g.STOPTIME, STARTDELAY: g.STARTDELAY,
    })),
    CAM: room.cams.map((c) => ({
      START_ANGLE: c.START_ANGLE, MOVE_ANGLE: c.MOVE_ANGLE, X: c.X, Y: q(c.Y),
      SPEED: c.SPEED, STOPTIME: c.STOPTIME, STARTDELAY: c.STARTDELAY,
    })),
  };
}

function stage() {
  const out = {};
  ROOMS.forEach((room, i) => { out[`ROOM_${i + 1}`] = toFile(i + 1, room); });
  return out;
}

module.exports = { ROOMS, stage };
