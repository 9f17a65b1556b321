'use strict';
// Drawing helpers shared by every picture: the palette, the fonts and a few
// shapes in one flat style (solid fills, a darker offset "shadow" instead of
// blur, round corners, thick outlines on words).

const { createCanvas, GlobalFonts } = require('@napi-rs/canvas');

const MPLUS = '/usr/share/fonts/opentype/mplus';
GlobalFonts.registerFromPath(`${MPLUS}/Mplus1-Black.otf`, 'PimBlack');
GlobalFonts.registerFromPath(`${MPLUS}/Mplus1-Bold.otf`, 'PimBold');
GlobalFonts.registerFromPath(`${MPLUS}/Mplus1-Medium.otf`, 'PimMedium');

const C = {
  navy900: '#10152b',
  navy800: '#161d38',
  navy700: '#1d264a',
  navy600: '#26315c',
  navy500: '#334075',
  navy400: '#46558f',
  navy300: '#6a7ab3',
  steel: '#8d9bc7',
  cream: '#fff3d6',
  paper: '#f6e7c4',
  sand: '#e7cf9c',
  wood900: '#5a3418',
  wood700: '#8a5227',
  wood500: '#b8773e',
  wood300: '#dca165',
  wood100: '#f1c98f',
  red700: '#a3262a',
  red500: '#e0453a',
  red300: '#ff7a62',
  yellow500: '#ffc93c',
  yellow300: '#ffe48a',
  green600: '#3f7d4a',
  green400: '#6fb35d',
  teal500: '#2fa5a0',
  teal700: '#1a6f8a',
  teal900: '#12506a',
  blue700: '#1f3f73',
  blue500: '#274a80',
  blue300: '#3d8fb0',
  khaki700: '#5b5a35',
  khaki500: '#8a8650',
  khaki300: '#b8b37a',
  skin: '#f4c9a0',
  skinShade: '#d9a57a',
  ink: '#121420',
  white: '#ffffff',
  black: '#000000',
  sky300: '#bfe3f2',
  sky100: '#e8f6fa',
};

function canvas(w, h) {
  return createCanvas(w, h);
}

function roundRect(ctx, x, y, w, h, r) {
  const rr = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + rr, y);
  ctx.lineTo(x + w - rr, y);
  ctx.arcTo(x + w, y, x + w, y + rr, rr);
  ctx.lineTo(x + w, y + h - rr);
  ctx.arcTo(x + w, y + h, x + w - rr, y + h, rr);
  ctx.lineTo(x + rr, y + h);
  ctx.arcTo(x, y + h, x, y + h - rr, rr);
  ctx.lineTo(x, y + rr);
  ctx.arcTo(x, y, x + rr, y, rr);
  ctx.closePath();
}

function fillRound(ctx, x, y, w, h, r, color) {
  roundRect(ctx, x, y, w, h, r);
  ctx.fillStyle = color;
  ctx.fill();
}

function circle(ctx, x, y, r, color) {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI * 2);
  ctx.fillStyle = color;
  ctx.fill();
}

function ring(ctx, x, y, r, width, color) {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI * 2);
  ctx.lineWidth = width;
  ctx.strokeStyle = color;
  ctx.stroke();
}

function poly(ctx, points, color) {
  ctx.beginPath();
  points.forEach(([x, y], i) => (i ? ctx.lineTo(x, y) : ctx.moveTo(x, y)));
  ctx.closePath();
  ctx.fillStyle = color;
  ctx.fill();
}

function ellipse(ctx, x, y, rx, ry, color, rot = 0) {
  ctx.beginPath();
  ctx.ellipse(x, y, rx, ry, rot, 0, Math.PI * 2);
  ctx.fillStyle = color;
  ctx.fill();
}

// Words with a thick outline and an offset shadow, centred on (x, y).
function label(ctx, text, x, y, { size = 40, font = 'PimBlack', color = C.cream, outline = C.ink, outlineWidth = 0, shadow = null, shadowOffset = 0, align = 'center', baseline = 'middle', maxWidth = 0, letterSpacing = 0 } = {}) {
  ctx.save();
  let s = size;
  ctx.font = `${s}px ${font}`;
  if (maxWidth > 0) {
    while (s > 8 && ctx.measureText(text).width + letterSpacing * text.length > maxWidth) {
      s -= 1;
      ctx.font = `${s}px ${font}`;
    }
  }
  ctx.textAlign = align;
  ctx.textBaseline = baseline;
  ctx.lineJoin = 'round';
  if (letterSpacing) ctx.letterSpacing = `${letterSpacing}px`;
  if (shadow) {
    if (outlineWidth) {
      ctx.lineWidth = outlineWidth;
      ctx.strokeStyle = shadow;
      ctx.strokeText(text, x, y + shadowOffset);
    }
    ctx.fillStyle = shadow;
    ctx.fillText(text, x, y + shadowOffset);
  }
  if (outlineWidth) {
    ctx.lineWidth = outlineWidth;
    ctx.strokeStyle = outline;
    ctx.strokeText(text, x, y);
  }
  ctx.fillStyle = color;
  ctx.fillText(text, x, y);
  ctx.restore();
}

// A flat button: a dark base under a coloured face, with words.
function button(ctx, w, h, text, { face = C.red500, base = C.red700, rim = C.ink, textColor = C.cream, size = 0, icon = null } = {}) {
  const depth = Math.round(h * 0.1);
  const r = Math.round(h * 0.3);
  fillRound(ctx, 0, 0, w, h, r, rim);
  fillRound(ctx, 4, 4 + depth, w - 8, h - 8 - depth, r - 3, base);
  fillRound(ctx, 4, 4, w - 8, h - 8 - depth, r - 3, face);
  // a soft highlight band along the top
  ctx.save();
  roundRect(ctx, 4, 4, w - 8, h - 8 - depth, r - 3);
  ctx.clip();
  ctx.globalAlpha = 0.18;
  ctx.fillStyle = C.white;
  ctx.fillRect(0, 0, w, (h - depth) * 0.42);
  ctx.restore();
  const cy = 4 + (h - 8 - depth) / 2 + 2;
  const fs = size || Math.round(h * 0.42);
  let tx = w / 2;
  if (icon) {
    icon(ctx, h * 0.5, cy, h * 0.3);
    tx = w / 2 + h * 0.22;
  }
  label(ctx, text, tx, cy, { size: fs, color: textColor, outline: base, outlineWidth: Math.max(4, fs * 0.16), maxWidth: w - (icon ? h * 1.2 : h * 0.6) });
}

// Round icon plate with a glyph drawn by the callback at the centre.
function iconPlate(ctx, size, glyph, { face = C.navy500, base = C.navy800, rim = C.ink } = {}) {
  const r = size / 2;
  const depth = Math.round(size * 0.07);
  circle(ctx, r, r, r, rim);
  circle(ctx, r, r + depth / 2, r - 4, base);
  circle(ctx, r, r - depth / 2, r - 5, face);
  ctx.save();
  ctx.beginPath();
  ctx.arc(r, r - depth / 2, r - 5, 0, Math.PI * 2);
  ctx.clip();
  ctx.globalAlpha = 0.15;
  ctx.fillStyle = C.white;
  ctx.fillRect(0, 0, size, size * 0.4);
  ctx.restore();
  glyph(ctx, r, r - depth / 2, r * 0.55);
}

// Draws a figure with a solid rim of `color`, `width` px wide, round its
// silhouette, so that it stands out on any background. `draw` paints the figure
// in design pixels, w by h; it is painted at `scale` (the scale the picture is
// rendered at) and drawn through the context's transform.
function withRim(ctx, scale, w, h, color, width, draw) {
  const W = Math.round(w * scale);
  const H = Math.round(h * scale);
  const figure = createCanvas(W, H);
  const f = figure.getContext('2d');
  f.scale(scale, scale);
  draw(f);
  const rim = createCanvas(W, H);
  const r = rim.getContext('2d');
  // the silhouette stamped round two circles is the figure grown by `width`
  for (const radius of [width / 2, width]) {
    for (let i = 0; i < 24; i++) {
      const a = (i / 24) * Math.PI * 2;
      r.drawImage(figure, Math.cos(a) * radius * scale, Math.sin(a) * radius * scale);
    }
  }
  r.globalCompositeOperation = 'source-in';
  r.fillStyle = color;
  r.fillRect(0, 0, W, H);
  ctx.drawImage(rim, 0, 0, w, h);
  ctx.drawImage(figure, 0, 0, w, h);
}

// Small repeatable hash so patterns (scuffs, planks) are random-looking but
// identical on every rebuild.
function hash(n) {
  let x = (n * 374761393) >>> 0;
  x = ((x ^ (x >>> 13)) * 1274126177) >>> 0;
  return ((x ^ (x >>> 16)) >>> 0) / 4294967296;
}

module.exports = { C, canvas, roundRect, fillRound, circle, ring, poly, ellipse, label, button, iconPlate, withRim, hash };
