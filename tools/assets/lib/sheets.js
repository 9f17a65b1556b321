'use strict';
// Renders art items at a scale, packs them into one sprite sheet (plist in the
// standard sprite-sheet format, format 2, plus its PNG) and reads the result
// back to prove that every frame comes out of the sheet as it went in.

const { packAsync } = require('free-tex-packer-core');
const plist = require('plist');
const sharp = require('sharp');
const { canvas } = require('./gfx');

function render(item, scale) {
  const w = Math.round(item.w * scale);
  const h = Math.round(item.h * scale);
  if (Math.abs(w - item.w * scale) > 1e-9 || Math.abs(h - item.h * scale) > 1e-9) {
    throw new Error(`${item.name}: ${item.w}x${item.h} does not scale to whole pixels by ${scale}`);
  }
  const cv = canvas(w, h);
  const ctx = cv.getContext('2d');
  ctx.scale(scale, scale);
  item.draw(ctx, scale);
  return cv;
}

function parseRect(text) {
  const n = text.match(/-?\d+(\.\d+)?/g).map(Number);
  return n;
}

// Reads a packed sheet back: returns { name: { rgba, w, h } } with each frame
// at its source size, rebuilt from the texture the way a sprite-frame cache
// places it (rotation undone, trimmed pixels put back at their offset).
async function unpack(plistText, png) {
  const doc = plist.parse(plistText);
  const img = await sharp(png).ensureAlpha().raw().toBuffer({ resolveWithObject: true });
  const tw = img.info.width;
  const out = {};
  for (const [name, f] of Object.entries(doc.frames)) {
    const [fx, fy, fw, fh] = parseRect(f.frame);
    const [sx, sy, sw, sh] = parseRect(f.sourceColorRect);
    const [ow, oh] = parseRect(f.sourceSize);
    const [offx, offy] = parseRect(f.offset);
    // the offset is the trimmed rectangle's centre from the source's centre, y up
    if (Math.abs(sx + sw / 2 - ow / 2 - offx) > 0.51 || Math.abs(oh / 2 - (sy + sh / 2) - offy) > 0.51) {
      throw new Error(`${name}: offset ${f.offset} does not match ${f.sourceColorRect} in ${f.sourceSize}`);
    }
    if (fw !== sw || fh !== sh) throw new Error(`${name}: frame and source rectangles differ in size`);
    const rgba = Buffer.alloc(ow * oh * 4);
    for (let y = 0; y < fh; y++) {
      for (let x = 0; x < fw; x++) {
        // a rotated frame is stored turned a quarter clockwise
        const tx = f.rotated ? fx + (fh - 1 - y) : fx + x;
        const ty = f.rotated ? fy + x : fy + y;
        const si = (ty * tw + tx) * 4;
        const di = ((sy + y) * ow + (sx + x)) * 4;
        img.data.copy(rgba, di, si, si + 4);
      }
    }
    out[name] = { rgba, w: ow, h: oh };
  }
  return { frames: out, meta: doc.metadata };
}

// Largest visible difference of one channel between two RGBA pictures
// (colours weighted by their alpha); palette reduction moves colours a little.
function maxDifference(a, b) {
  let worst = 0;
  for (let i = 0; i < a.length; i += 4) {
    worst = Math.max(worst, Math.abs(a[i + 3] - b[i + 3]));
    for (let k = 0; k < 3; k++) {
      worst = Math.max(worst, Math.abs(a[i + k] * a[i + 3] - b[i + k] * b[i + 3]) / 255);
    }
  }
  return worst;
}

function worstFrame(items, back, scale) {
  let worst = 0;
  for (const it of items) {
    const frame = back.frames[it.name];
    if (!frame) throw new Error(`frame ${it.name} missing after packing`);
    const src = render(it, scale);
    if (frame.w !== src.width || frame.h !== src.height) throw new Error(`${it.name}: size changed in the sheet`);
    const want = src.getContext('2d').getImageData(0, 0, src.width, src.height).data;
    worst = Math.max(worst, maxDifference(Buffer.from(want.buffer), frame.rgba));
  }
  if (Object.keys(back.frames).length !== items.length) throw new Error('extra frames in the sheet');
  return worst;
}

async function packSheet(name, items, scale, { maxSize = 2048 } = {}) {
  const images = items.map((it) => ({ path: it.name, contents: render(it, scale).toBuffer('image/png') }));
  const files = await packAsync(images, {
    textureName: name,
    width: maxSize,
    height: maxSize,
    padding: 2,
    extrude: 0,
    allowRotation: true,
    allowTrim: true,
    detectIdentical: true,
    exporter: 'Cocos2d',
    removeFileExtension: false,
    prependFolderName: false,
    packer: 'MaxRectsBin',
    packerMethod: 'BestShortSideFit',
  });
  const plistFile = files.filter((f) => f.name.endsWith('.plist'));
  const pngFile = files.filter((f) => f.name.endsWith('.png'));
  if (plistFile.length !== 1 || pngFile.length !== 1) {
    throw new Error(`${name}: does not fit one ${maxSize}x${maxSize} texture`);
  }
  const text = plistFile[0].buffer.toString('utf8');
  // Flat art keeps its look with a 256-colour palette and is far smaller; a
  // sheet whose colours do not fit one is kept in full colour.
  const palette = await sharp(pngFile[0].buffer).png({ palette: true, colours: 256, dither: 0, effort: 10, compressionLevel: 9 }).toBuffer();
  const full = await sharp(pngFile[0].buffer).png({ compressionLevel: 9, adaptiveFiltering: true }).toBuffer();
  let png = palette;
  let back = await unpack(text, png);
  if (worstFrame(items, back, scale) > 40) {
    png = full;
    back = await unpack(text, png);
    const worst = worstFrame(items, back, scale);
    if (worst > 2) throw new Error(`${name}: a frame differs from its drawing by ${worst} after packing`);
  }
  return { plist: text, png, frames: back.frames, size: back.meta.size };
}

module.exports = { packSheet, render, unpack };
