'use strict';
// How well danger reads on the room art. The game tints a guard's white view
// cone yellow while the guard sees nothing and red once it sees the agent, and
// draws the cone over the floor and whatever stands on it. Two figures per
// picture, in CIEDE2000 units, each the worst over every pixel:
//   cone:    the yellow cone against the red cone, composited over the same
//            pixel with the same cone opacity (every opacity inside the cone);
//   outline: the guard's outline (the rim of its opaque silhouette, all walk
//            frames) against the pixel it stands on.
// The build measures the frames as they come out of the packed sheets of both
// resource directories. Usage: node lib/legibility.js   (prints the figures
// for the art in art/, drawn at full size)

const { differenceCiede2000 } = require('culori');
const { render } = require('./sheets');

const UNSEEN = [255, 255, 0];
const SEEN = [255, 0, 0];

// Below these the build refuses the art. On a floor the two cone states must
// differ by 40 (as much as they do on the plain navy tiles: yellow against red,
// not orange against red) and the guard's outline must stand 30 from every
// floor colour. Furniture and door leaves are held to 30 for the cone (their
// wood and paint are warmer than any floor; no red or yellow areas); guards
// never stand on them, so their outline figure is only reported.
const LIMITS = {
  floor: { cone: 40, outline: 30 },
  other: { cone: 30, outline: 0 },
};

const deltaE = differenceCiede2000();
const rgb = ([r, g, b]) => ({ mode: 'rgb', r: r / 255, g: g / 255, b: b / 255 });

// Distinct colours of the pixels opaque enough to be what a cone falls on.
function surfaceColours({ rgba: data }) {
  const seen = new Map();
  for (let i = 0; i < data.length; i += 4) {
    if (data[i + 3] < 250) continue;
    const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    if (!seen.has(key)) seen.set(key, [data[i], data[i + 1], data[i + 2]]);
  }
  return [...seen.values()];
}

// Every opacity inside the cone: pixels whose eight neighbours are all part of
// it (the antialiased rim fades to nothing and would read as no cone at all).
function coneOpacities({ rgba: data, w, h }) {
  const a = (x, y) => data[(y * w + x) * 4 + 3];
  const out = new Set();
  for (let y = 1; y < h - 1; y++) {
    for (let x = 1; x < w - 1; x++) {
      let inside = true;
      for (let dy = -1; dy <= 1 && inside; dy++) for (let dx = -1; dx <= 1; dx++) if (a(x + dx, y + dy) === 0) inside = false;
      if (inside) out.add(a(x, y));
    }
  }
  return [...out].map((v) => v / 255);
}

// Colours of the rim of a figure's opaque silhouette: opaque pixels with a
// neighbour that is not.
function outlineColours(frames) {
  const seen = new Map();
  for (const { rgba: data, w, h } of frames) {
    const a = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? 0 : data[(y * w + x) * 4 + 3]);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        if (a(x, y) < 255) continue;
        if (a(x - 1, y) === 255 && a(x + 1, y) === 255 && a(x, y - 1) === 255 && a(x, y + 1) === 255) continue;
        const i = (y * w + x) * 4;
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        if (!seen.has(key)) seen.set(key, [data[i], data[i + 1], data[i + 2]]);
      }
    }
  }
  return [...seen.values()];
}

const over = (back, a, tint) => back.map((c, k) => c * (1 - a) + tint[k] * a);

function worstCone(colours, opacities) {
  let worst = { d: Infinity };
  for (const c of colours) {
    for (const a of opacities) {
      const d = deltaE(rgb(over(c, a, UNSEEN)), rgb(over(c, a, SEEN)));
      if (d < worst.d) worst = { d, colour: c, opacity: a };
    }
  }
  return worst;
}

function worstOutline(colours, outline) {
  let worst = { d: Infinity };
  for (const c of colours) {
    for (const o of outline) {
      const d = deltaE(rgb(c), rgb(o));
      if (d < worst.d) worst = { d, colour: c, outline: o };
    }
  }
  return worst;
}

// Figures for every surface a cone or a guard can be over. `frames` maps the
// frame names of the room and actor art to their pixels, { rgba, w, h }
// (straight alpha).
function measure(frames) {
  const names = Object.keys(frames).sort();
  const opacities = coneOpacities(frames['main_sector.png']);
  const outline = outlineColours(names.filter((n) => /^main_enemy3_\d\.png$/.test(n)).map((n) => frames[n]));
  const surfaces = names.filter((n) => /^main_(back_floor|box)_\d+\.png$/.test(n) || /^door_\d\.png$/.test(n));
  return surfaces.map((name) => {
    const colours = surfaceColours(frames[name]);
    const cone = worstCone(colours, opacities);
    const guard = worstOutline(colours, outline);
    const kind = name.startsWith('main_back_floor_') ? 'floor' : 'other';
    const ok = cone.d >= LIMITS[kind].cone && guard.d >= LIMITS[kind].outline;
    return { name, kind, ok, cone, outline: guard };
  });
}

// The pixels of art items drawn at full size, as `measure` takes them.
function drawn(items) {
  return Object.fromEntries(items.map((it) => {
    const cv = render(it, 1);
    return [it.name, { rgba: cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data, w: cv.width, h: cv.height }];
  }));
}

const hex = (c) => `#${c.map((v) => Math.round(v).toString(16).padStart(2, '0')).join('')}`;

function report(rows) {
  return rows.map((r) => `${r.kind} ${r.name.padEnd(24)} cone ${r.cone.d.toFixed(1).padStart(5)} (over ${hex(r.cone.colour)} at ${(r.cone.opacity * 100).toFixed(0)} %)`
    + `  outline ${r.outline.d.toFixed(1).padStart(5)} (${hex(r.outline.outline)} on ${hex(r.outline.colour)})${r.ok ? '' : '  UNDER THE LIMIT'}`);
}

module.exports = { measure, report, LIMITS };

if (require.main === module) {
  const rows = measure(drawn([...require('../art/room'), ...require('../art/actors')]));
  console.log(report(rows).join('\n'));
  console.log(`limits (CIEDE2000): floors cone ${LIMITS.floor.cone}, outline ${LIMITS.floor.outline}; furniture and doors cone ${LIMITS.other.cone}`);
}
