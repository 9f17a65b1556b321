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

const ROOMS = [
  {
    idea: 'One guard walks to and fro across the hall: wait until it has passed, then slip behind its back.',
    floors: 1,
    boxes: [crate(1.7, 12.2), crate(8.3, 12.2), desk(8.5, 4.5)],
    guards: [guard(R, 1.5, 8, 7, 1.2, 1.5)],
    cams: [],
  },
  {
    idea: 'An office: desks narrow the hall to an aisle where a guard paces up and down; follow it while it walks away.',
    floors: 1,
    boxes: [desk(1.5, 6), desk(8.5, 6), desk(1.5, 10.5), desk(8.5, 10.5)],
    guards: [guard(U, 5, 4, 7, 1.5, 1)],
    cams: [],
  },
  {
    idea: 'The first camera: a row of furniture leaves one gap by the left wall, and the camera above it sweeps across the gap.',
    floors: 1,
    boxes: [table(5, 7.5), crate(8.3, 7.5)],
    guards: [guard(L, 8.5, 11.5, 4.5, 1.2, 1.5)],
    cams: [cam(0, 9.8, 20, 70, 540, 0.6)],
  },
  {
    idea: 'Two floors high: two guards cross the hall at different heights and speeds; stop between them and time the second crossing.',
    floors: 2,
    boxes: [desk(8.5, 4.5), crate(1.7, 15), crate(8.3, 15), desk(1.5, 24)],
    guards: [guard(R, 1.2, 9, 7.6, 1.4, 1), guard(L, 8.8, 20, 7.6, 2, 0.8, 1)],
    cams: [],
  },
  {
    idea: 'Crossfire: cameras on both walls watch a narrow corridor between tables; pass each one while it looks the other way.',
    floors: 2,
    boxes: [table(5, 8), table(5, 19), crate(8.3, 13.5), crate(1.7, 13.5)],
    guards: [guard(D, 5, 26, 4, 1.2, 1.2)],
    cams: [cam(0, 10.5, -30, 60, 540, 0.5), cam(10, 16.5, -30, 60, 450, 0.5, 0.7)],
  },
  {
    idea: 'The storeroom: crates make a zigzag; one guard walks up the left lane and one down the right, so go up the lane whose guard walks ahead of you.',
    floors: 2,
    boxes: [crate(3.5, 6.5), table(6.7, 11.5), crate(2.2, 16.5), crate(4.6, 16.5), table(6.7, 22.5)],
    guards: [guard(U, 1.3, 4, 20, 1.6, 1), guard(D, 8.7, 25, 19, 1.6, 1, 2)],
    cams: [],
  },
  {
    idea: 'The guarded door: a guard walks back and forth right in front of the exit while a camera sweeps the approach.',
    floors: 2,
    boxes: [desk(1.5, 7), desk(8.5, 11), table(5, 17)],
    guards: [guard(R, 2.5, 26.5, 5, 1.6, 0.6), guard(U, 5, 4, 6, 1.3, 1)],
    cams: [cam(10, 21, 0, 50, 600, 0.4)],
  },
  {
    idea: 'The long hall: three guards on staggered beats cross a bare hall; move from gap to gap.',
    floors: 2,
    boxes: [crate(1.7, 6), crate(8.3, 6), crate(1.7, 22), crate(8.3, 22)],
    guards: [guard(R, 1.2, 10, 7.6, 2, 0.5), guard(L, 8.8, 15, 7.6, 2.2, 0.5, 1.5), guard(R, 1.2, 20, 7.6, 2.4, 0.5, 0.5)],
    cams: [],
  },
  {
    idea: 'Three floors of offices: a desk maze with a pacing guard in each aisle and a camera over the middle door.',
    floors: 3,
    boxes: [desk(1.5, 5), desk(8.5, 9), table(3.5, 14), desk(8.5, 19), desk(1.5, 24), table(6.5, 31), desk(1.5, 37)],
    guards: [guard(U, 5.2, 4.5, 4.5, 1.6, 0.8), guard(L, 8.6, 16.5, 6.5, 2, 0.8, 0.5), guard(U, 5, 22, 6, 1.8, 0.6, 1), guard(R, 1.4, 34, 7.2, 2, 0.6)],
    cams: [cam(10, 26.5, 10, 60, 600, 0.5)],
  },
  {
    idea: 'The camera gallery: five cameras along both walls sweep at different speeds; the safe line zigzags between them.',
    floors: 3,
    boxes: [crate(5, 9), crate(5, 20), crate(5, 31)],
    guards: [guard(D, 5, 40, 4, 1.4, 1)],
    cams: [cam(0, 6, -40, 80, 600, 0.3), cam(10, 12, -40, 80, 540, 0.3, 0.5), cam(0, 17, -40, 80, 480, 0.3, 1), cam(10, 24, -40, 80, 600, 0.3), cam(0, 29, -40, 80, 420, 0.3, 0.4), cam(10, 35, -40, 80, 480, 0.3, 0.8)],
  },
  {
    idea: 'The archive: long shelves of tables split the hall into lanes; guards walk the lanes and turn at their ends, so wait in the gaps.',
    floors: 3,
    boxes: [table(2.6, 8), table(7.4, 13), table(2.6, 18), table(7.4, 23), table(2.6, 28), table(7.4, 33)],
    guards: [guard(R, 5, 10.5, 4, 1.5, 1), guard(L, 5, 15.5, 4, 1.7, 1, 1), guard(R, 5, 20.5, 4, 1.9, 0.8), guard(L, 5, 25.5, 4, 2, 0.8, 1), guard(R, 5, 30.5, 4, 2.2, 0.6, 0.5)],
    cams: [cam(0, 38, 0, 60, 600, 0.5)],
  },
  {
    idea: 'The vault corridor: pairs of guards walk towards each other and apart again; cross when they turn their backs.',
    floors: 3,
    boxes: [desk(1.5, 4.5), desk(8.5, 4.5), crate(5, 15), crate(5, 29)],
    guards: [guard(R, 1.2, 10, 3.3, 1.2, 1.2), guard(L, 8.8, 10, 3.3, 1.2, 1.2), guard(R, 1.2, 22, 3.3, 1.6, 0.8, 0.4), guard(L, 8.8, 22, 3.3, 1.6, 0.8, 0.4), guard(U, 5, 34, 5, 1.5, 1)],
    cams: [cam(0, 16.5, -20, 40, 450, 0.4), cam(10, 27.5, -20, 40, 450, 0.4, 1)],
  },
  {
    idea: 'Four floors: the guards speed up floor by floor and cameras watch every turn of the desk maze.',
    floors: 4,
    boxes: [desk(8.5, 5), table(3.5, 10), desk(1.5, 17), table(6.5, 22), desk(8.5, 29), crate(2.2, 34), crate(4.6, 34), desk(1.5, 42), table(6.5, 48), desk(8.5, 54)],
    guards: [guard(R, 4.5, 7.5, 3.6, 1.5, 0.8), guard(U, 4, 13, 6, 1.8, 0.6), guard(L, 8.8, 25.5, 6.5, 2.2, 0.5), guard(U, 7.5, 36, 4.5, 2.2, 0.5, 1), guard(R, 1.2, 45, 7.2, 2.5, 0.4), guard(L, 8.8, 51.5, 6, 2.8, 0.4, 0.7)],
    cams: [cam(0, 19, 0, 60, 540, 0.4), cam(10, 32, -30, 60, 480, 0.4), cam(0, 39, -20, 60, 420, 0.3, 0.5)],
  },
  {
    idea: 'The security floor: cameras in pairs face each other across the hall while guards cut between them.',
    floors: 4,
    boxes: [crate(1.7, 8), crate(8.3, 8), table(5, 16), crate(1.7, 24), crate(8.3, 24), table(5, 32), crate(1.7, 40), crate(8.3, 40), table(5, 48)],
    guards: [guard(R, 1.2, 12, 7.6, 2.4, 0.5), guard(L, 8.8, 20, 7.6, 2.6, 0.4, 0.8), guard(R, 1.2, 28, 7.6, 2.8, 0.4, 0.3), guard(L, 8.8, 36, 7.6, 3, 0.3, 1), guard(R, 1.2, 44, 7.6, 3, 0.3, 0.5), guard(D, 5, 56, 3, 1.5, 1)],
    cams: [cam(0, 14, -30, 60, 480, 0.3), cam(10, 14, -30, 60, 480, 0.3, 0.6), cam(0, 30, -30, 60, 420, 0.3, 0.3), cam(10, 30, -30, 60, 420, 0.3, 0.9), cam(0, 46, -30, 60, 360, 0.3), cam(10, 46, -30, 60, 360, 0.3, 0.5)],
  },
  {
    idea: 'The summit: everything at once, fast guards in every direction and sweeping cameras on both walls, with only short safe pauses.',
    floors: 4,
    boxes: [desk(1.5, 5), desk(8.5, 5), table(5, 11), crate(1.7, 17), crate(8.3, 17), desk(1.5, 26), table(6.5, 30), crate(2.4, 36), desk(8.5, 40), table(3.5, 46), desk(8.5, 52)],
    guards: [guard(U, 5, 4.3, 4, 2.4, 0.4), guard(R, 1.2, 14, 7.6, 3, 0.3), guard(L, 8.8, 21, 7.6, 3.2, 0.3, 0.6), guard(D, 4, 33, 5, 2.6, 0.3, 0.4), guard(R, 4.5, 38, 3, 2.5, 0.3), guard(L, 8.8, 43.5, 7.6, 3.4, 0.2, 0.2), guard(U, 6.5, 49, 4.5, 2.6, 0.3, 0.8)],
    cams: [cam(0, 12, -20, 70, 420, 0.2), cam(10, 19, -35, 70, 360, 0.2, 0.5), cam(0, 28.5, 0, 60, 360, 0.2), cam(10, 35, -30, 70, 400, 0.2, 0.3), cam(0, 41, -20, 60, 360, 0.2, 0.6), cam(10, 48.5, -30, 70, 330, 0.2)],
  },
];

// Values in the units the stage file uses for room `id`.
function toFile(id, room) {
  const pos = id <= 7 ? 1 : 32;
  const q = (v) => Math.round(v * pos * 2) / 2;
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
