'use strict';
// Preview pictures: contact sheets of the frames as they come out of a sheet.

const sharp = require('sharp');
const { canvas, label, C } = require('./gfx');
const { ImageData } = require('@napi-rs/canvas');

function checker(ctx, x, y, w, h) {
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
  for (let yy = y; yy < y + h; yy += 16) {
    for (let xx = x; xx < x + w; xx += 16) {
      ctx.fillStyle = ((xx - x) / 16 + (yy - y) / 16) % 2 ? '#9aa0ad' : '#b9bec8';
      ctx.fillRect(xx, yy, 16, 16);
    }
  }
  ctx.restore();
}

function frameCanvas(frame) {
  const cv = canvas(frame.w, frame.h);
  cv.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(frame.rgba), frame.w, frame.h), 0, 0);
  return cv;
}

// Frames laid out in rows, each on a checkerboard with its name and size; big
// frames are shown shrunk to fit a cell.
async function contactSheet(title, items, frames) {
  const cell = 300;
  const cols = 5;
  const rows = Math.ceil(items.length / cols);
  const cv = canvas(cols * cell, rows * (cell + 40) + 70);
  const ctx = cv.getContext('2d');
  ctx.fillStyle = C.navy900;
  ctx.fillRect(0, 0, cv.width, cv.height);
  label(ctx, title, 20, 35, { size: 34, align: 'left', color: C.cream });
  items.forEach((it, i) => {
    const x = (i % cols) * cell;
    const y = 70 + Math.floor(i / cols) * (cell + 40);
    const f = frames[it.name];
    const k = Math.min(1, (cell - 20) / f.w, (cell - 20) / f.h);
    const w = f.w * k;
    const h = f.h * k;
    checker(ctx, x + 10, y, cell - 20, cell - 20);
    ctx.drawImage(frameCanvas(f), x + (cell - w) / 2, y + (cell - 20 - h) / 2, w, h);
    label(ctx, `${it.name} ${f.w}x${f.h}`, x + cell / 2, y + cell, { size: 16, font: 'PimMedium', color: C.cream, maxWidth: cell - 10 });
  });
  return sharp(cv.toBuffer('image/png')).png({ compressionLevel: 9 }).toBuffer();
}

module.exports = { contactSheet, frameCanvas, checker };
