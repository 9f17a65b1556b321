'use strict';
// Sizes of the room art in pixels of the 640x960 screen (one design unit of
// the 320x480 grid is two of these pixels). The room rules read positions
// against these sizes, so the art, the room pictures and the checks share them.

module.exports = {
  SCREEN_W: 640,
  TILE_H: 960,
  UNIT: 2, // pixels per design unit
  CELL: 64, // pixels per grid cell (32 design units)
  WALL: { w: 80, h: 960 }, // its middle 80 % blocks
  ENTRY_GATE: { w: 640, h: 80 },
  EXIT_GATE: { w: 640, h: 100, post: 11 / 32, lift: 12 }, // lift: the test rectangle is moved up 6 units
  DOOR: { w: 216, h: 36, leaf: 108, at: 33 / 200 },
  BOXES: {
    1: { w: 128, h: 192 },
    2: { w: 112, h: 128 },
    3: { w: 192, h: 128 },
  },
  PLAYER: { w: 48, h: 56 },
  GUARD: { w: 64, h: 64 },
  CAMERA: { w: 80, h: 48 },
  SECTOR: { w: 156, h: 150, radius: 146, angle: 62 },
  NEAR: 30,
  CAMERA_SECTOR: { w: 104, h: 202, reach: 150, radius: 50 },
  EFFECT: { w: 104, h: 118, ax: 53, ay: 18 },
};
