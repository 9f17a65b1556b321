'use strict';
// Mock-ups of the screens on a 640x960 portrait window, placed by the same
// rules the game uses (anchors, menus centred on their positions, gaps), so
// the art can be judged where it will stand. Text labels are drawn with the
// game's font at the sizes the game asks for.

const sharp = require('sharp');
const { canvas, label, C } = require('./gfx');
const { render } = require('./sheets');
const path = require('path');
const fs = require('fs');
const { GlobalFonts } = require('@napi-rs/canvas');

const GAME_FONT = path.resolve(__dirname, '..', '..', '..', 'assets', 'ttf_fonts', 'Marbel_Man.ttf');
if (fs.existsSync(GAME_FONT)) GlobalFonts.registerFromPath(GAME_FONT, 'Marbel');

const W = 640;
const H = 960;

class Screen {
  constructor(items) {
    this.items = Object.fromEntries(items.map((it) => [it.name, it]));
    this.cv = canvas(W, H);
    this.ctx = this.cv.getContext('2d');
    this.cache = {};
  }

  size(name) {
    const it = this.items[name];
    return { w: it.w, h: it.h };
  }

  // Draws a frame with its anchor at window point (x, y), y up.
  put(name, x, y, { ax = 0.5, ay = 0.5, sx = 1, sy = sx, alpha = 1 } = {}) {
    if (!this.cache[name]) this.cache[name] = render(this.items[name], 1);
    const img = this.cache[name];
    const ctx = this.ctx;
    ctx.save();
    ctx.globalAlpha = alpha;
    ctx.translate(x, H - y);
    ctx.scale(sx, sy);
    ctx.drawImage(img, -ax * img.width, -(1 - ay) * img.height);
    ctx.restore();
  }

  // Items side by side with a gap, the row centred on (x, y); returns centres.
  row(names, x, y, gap) {
    const widths = names.map((n) => this.size(n).w);
    const total = widths.reduce((a, b) => a + b, 0) + gap * (names.length - 1);
    let left = x - total / 2;
    return names.map((n, i) => {
      const cx = left + widths[i] / 2;
      this.put(n, cx, y);
      left += widths[i] + gap;
      return cx;
    });
  }

  column(names, x, y, gap) {
    const heights = names.map((n) => this.size(n).h);
    const total = heights.reduce((a, b) => a + b, 0) + gap * (names.length - 1);
    let top = y + total / 2;
    names.forEach((n, i) => {
      this.put(n, x, top - heights[i] / 2);
      top -= heights[i] + gap;
    });
  }

  text(t, x, y, size, { color = C.white, ax = 0.5, ay = 0.5 } = {}) {
    const align = ax === 0 ? 'left' : ax === 1 ? 'right' : 'center';
    const lineH = size * 1.25;
    label(this.ctx, t, x, H - (y + (0.5 - ay) * lineH), { size, font: 'Marbel', color, align });
  }

  dim(alpha) {
    this.ctx.fillStyle = `rgba(0,0,0,${alpha})`;
    this.ctx.fillRect(0, 0, W, H);
  }

  png() {
    return this.cv.toBuffer('image/png');
  }
}

function titleScreen(s, { popup = false, help = false } = {}) {
  s.put('title_back_1.png', W / 2, H / 2);
  s.put('title_back_2.png', 0, 0.6 * H, { ax: 0.35 });
  s.put('title_title.png', W / 2, 0.6 * H);
  s.row(['title_btn_start.png', 'title_btn_worldranking.png'], W / 2, 0.31 * H, 40);
  const second = s.row(['title_btn_moreapps.png', 'title_btn_marbel.png'], W / 2, 0.17 * H, 40);
  const yIcons = H - s.size('title_icon_speaker_on.png').h / 2 - 120;
  const icons = ['title_icon_speaker_on.png', 'title_icon_twitter.png', 'title_icon_moreapps.png', 'title_icon_help.png'];
  s.row(icons, ((s.size(icons[1]).w + 20) * 4 - 20) * 0.5 + 20, yIcons, 20);
  s.text('best 83.47 秒', W - 10, yIcons, 32, { color: C.black, ax: 1, ay: 0.25 });
  const maker = s.size('title_btn_marbel.png');
  s.put('title_new.png', second[1] + maker.w / 2 - 0.25 * 80, 0.17 * H + maker.h / 2);
  s.put('title_badge.png', second[0] + maker.w / 2 - 0.1 * 44, 0.17 * H + maker.h / 2);
  if (popup) {
    s.dim(0.5);
    s.put('title_popup.png', W / 2, H / 2);
    const p = s.size('title_popup.png');
    const c = s.size('title_close_button.png');
    s.put('title_close_button.png', W / 2 + p.w / 2 - c.w, H / 2 + p.h / 2 - c.h);
    s.column(['title_btn_begin.png', 'title_btn_continue.png'], W / 2, H / 2, 30);
  }
  if (help) {
    s.put('help_back.png', W / 2, H / 2, { sx: W / 160, sy: H / 240 });
    s.put('help_help.png', W / 2, H / 2);
  }
}

// Where the game puts the score frames on a window `scale` times the 640 px
// design width (the art scaled by `scale`): the time's frame against the right
// edge, the pause button's centre 30 points (60 px) from the left, and the
// room counter's frame centred between the middle of the button's picture,
// taken in its own unscaled coordinates, and the time frame's left edge.
const HUD = { label: 44, pauseX: 60, longestTime: '9999.99秒' };
// The scales of the devices the player emulates, 480 to 1080 px wide.
const SCALES = [0.75, 1, 1.125, 1.6875];

function hudLayout(frame, pause, scale = 1) {
  const timeLeft = 0.975 * W * scale - frame.w * scale;
  const counterX = (pause.w / 2 + timeLeft) / 2;
  return {
    timeX: timeLeft + (frame.w * scale) / 2,
    counterX,
    counterLeft: counterX - (frame.w * scale) / 2,
    pauseRight: (HUD.pauseX + pause.w / 2) * scale,
  };
}

// Refuses a score frame that cannot hold the longest time or whose second
// copy would run into the pause button on any of the devices.
function checkHud(items, inset) {
  const byName = Object.fromEntries(items.map((it) => [it.name, it]));
  const frame = byName['main_frame_score.png'];
  const pause = byName['main_frame_pause.png'];
  const ctx = canvas(1, 1).getContext('2d');
  ctx.font = `${HUD.label}px Marbel`;
  const m = ctx.measureText(HUD.longestTime);
  const ink = m.actualBoundingBoxLeft + m.actualBoundingBoxRight;
  const room = frame.w - 2 * inset;
  const gap = Math.min(...SCALES.map((k) => {
    const at = hudLayout(frame, pause, k);
    return (at.counterLeft - at.pauseRight) / k;
  }));
  const line = `hud "${HUD.longestTime}" ${ink.toFixed(1)} px inside a frame ${room} px wide; the counter's frame keeps at least ${gap.toFixed(1)} px from the pause button`;
  if (ink > room || gap < 0) throw new Error(`${line}: does not fit`);
  return line;
}

function hud(s) {
  const frame = s.size('main_frame_score.png');
  const at = hudLayout(frame, s.size('main_frame_pause.png'));
  const y1 = H - frame.h / 2 - 20;
  s.put('main_frame_score.png', 0.975 * W, y1, { ax: 1 });
  s.text(HUD.longestTime, at.timeX, y1, HUD.label);
  s.put('main_frame_pause.png', HUD.pauseX, y1);
  s.put('main_frame_score.png', at.counterX, y1);
  s.text('15/15', at.counterX, y1, HUD.label);
}

function gameScreen(s, roomPng, { overlay = null } = {}) {
  s.ctx.drawImage(roomPng, 0, 0);
  hud(s);
  if (overlay === 'tap') {
    s.dim(0.5);
    s.put('help_help.png', W / 2, H / 2);
    s.put('main_taptostart.png', W / 2, H / 2 + s.size('help_help.png').h / 2, { ay: 0 });
  } else if (overlay === 'pause') {
    s.put('main_pause.png', W / 2, H / 2);
    s.column(['main_btn_backgame.png', 'main_btn_backtitle.png', 'main_btn_moreapps.png'], W / 2, H / 2, 30);
  } else if (overlay === 'start') {
    s.put('main_start_1.png', W / 2, 0.6 * H);
  } else if (overlay === 'ending') {
    s.dim(0.75);
    s.put('main_congratulation.png', W / 2, H / 2);
  }
}

function resultScreen(s, cleared) {
  s.put('ending_back.png', W / 2, H / 2);
  const d = s.size('ending_detailback.png');
  const D = { minX: W / 2 - d.w / 2, maxX: W / 2 + d.w / 2, minY: 0.54 * H - d.h / 2, maxY: 0.54 * H + d.h / 2 };
  if (cleared) s.put('ending_detailback.png', W / 2, 0.54 * H);
  const scoreY = D.maxY - 200;
  if (cleared) {
    s.text('123.45', W / 2 + 20, scoreY, 80, { ax: 1, ay: 0 });
    s.text('秒', W / 2 + 20, scoreY + 30, 60, { ax: 0, ay: 0.6 });
  }
  const mark = s.size('ending_newrecord.png');
  if (cleared) s.put('ending_newrecord.png', D.maxX - mark.w * 0.8 - 30, D.maxY - mark.h * 0.4 - 10, { sx: 0.8 });
  if (cleared) s.put('ending_icon_twitter.png', D.minX + 44 + 20, D.maxY - 44 - 20);
  s.put('ending_icon_moreapps.png', D.maxX - 44 - 20, D.maxY - 44 - 20);
  const more = s.size('ending_btn_moreapps.png');
  s.put('ending_btn_moreapps.png', W / 2, D.minY + more.h / 2 + 10);
  s.put('ending_badge.png', W / 2 + more.w / 2 - 4, D.minY + more.h + 10);
  const sb = s.size('ending_detailsmallback.png');
  const S = { minX: W / 2 - sb.w / 2, maxX: W / 2 + sb.w / 2, minY: D.minY + 80, maxY: D.minY + 80 + sb.h };
  if (cleared) {
    s.put('ending_detailsmallback.png', W / 2, S.minY, { ay: 0 });
    s.text('98.76', W / 2 + 10, S.maxY, 60, { ax: 1, ay: 0 });
    s.text('秒', W / 2 + 10, S.maxY + 20, 40, { ax: 0, ay: 0.6 });
    s.text('Top 3 Scores', W / 2, S.maxY - 30, 40, { color: C.black });
    const E = (sb.h - 90) / 2;
    ['98.76 秒', '123.45 秒', ''].forEach((t, i) => {
      const y = S.minY + 20 + E - 45 * (i - 1);
      s.text(t, S.maxX - 60, y, 40, { color: C.black, ax: 1 });
      s.text(`${i + 1}:`, S.minX + 20, y, 40, { color: C.black, ax: 0 });
    });
  }
  const tb = s.size('ending_btn_title.png');
  s.row(cleared ? ['ending_btn_title.png'] : ['ending_btn_title.png', 'ending_btn_continue.png'], W / 2, D.minY - (tb.h / 2 + 10), 20);
  if (!cleared) s.put('ending_gameover.png', W / 2, 0.6 * H);
}

async function screenPictures(items, roomCanvas) {
  const shots = [
    ['title', (s) => titleScreen(s)],
    ['title_popup', (s) => titleScreen(s, { popup: true })],
    ['title_help', (s) => titleScreen(s, { help: true })],
    ['game_tap_to_start', (s) => gameScreen(s, roomCanvas, { overlay: 'tap' })],
    ['game_tilt', (s) => gameScreen(s, roomCanvas, { overlay: 'start' })],
    ['game_pause', (s) => gameScreen(s, roomCanvas, { overlay: 'pause' })],
    ['game_ending', (s) => gameScreen(s, roomCanvas, { overlay: 'ending' })],
    ['result_cleared', (s) => resultScreen(s, true)],
    ['result_lost', (s) => resultScreen(s, false)],
  ];
  const pictures = [];
  for (const [name, draw] of shots) {
    const s = new Screen(items);
    draw(s);
    pictures.push({ name, png: s.png() });
  }
  // one overview, the screens side by side at half size
  const cols = 5;
  const rows = Math.ceil(pictures.length / cols);
  const over = canvas(cols * W / 2, rows * H / 2);
  const ctx = over.getContext('2d');
  const { loadImage } = require('@napi-rs/canvas');
  for (let i = 0; i < pictures.length; i++) {
    const img = await loadImage(pictures[i].png);
    ctx.drawImage(img, (i % cols) * W / 2, Math.floor(i / cols) * H / 2, W / 2, H / 2);
  }
  return { pictures, overview: await sharp(over.toBuffer('image/png')).png({ compressionLevel: 9 }).toBuffer() };
}

module.exports = { screenPictures, checkHud };
