'use strict';
// Builds every picture asset of the game: the sprite sheets for both resource
// directories, the particle definitions, the stage file and the preview
// pictures (contact sheets, room layouts) in tools/assets/out/.
// Usage: node build.js   (run through build.sh, which also makes sounds and font)

const fs = require('fs');
const path = require('path');
const { packSheet } = require('./lib/sheets');
const { contactSheet } = require('./lib/preview');
const plist = require('plist');
const { ROOMS, stage } = require('./rooms');
const M = require('./lib/roommodel');
const G = require('./lib/geometry');
const { solve, startAlwaysSafe } = require('./lib/solver');
const { roomPicture, Art } = require('./lib/roompic');
const { particles, toXml } = require('./lib/particles');
const { readme } = require('./readme');
const { screenPictures, checkHud } = require('./lib/screens');
const legibility = require('./lib/legibility');

const ROOT = path.resolve(__dirname, '..', '..');
const ASSETS = path.join(ROOT, 'assets');
const OUT = path.join(__dirname, 'out');

const room = require('./art/room');
const actors = require('./art/actors');
const { items: hud, SCORE } = require('./art/hud');
const screens = require('./art/screens');
const tower = require('./art/tower');

const floors = room.filter((it) => it.name.startsWith('main_back_floor_'));
const roomRest = room.filter((it) => !it.name.startsWith('main_back_floor_'));

const SHEETS = [
  { name: 'main_gameimage', items: [...floors, ...roomRest] },
  { name: 'main_gameimage2', items: [...actors, ...hud] },
  { name: 'help_gameimage', items: screens.help },
  { name: 'tower_gameimage', items: tower },
  { name: 'title_gameimage', items: screens.title },
  { name: 'ending_gameimage', items: screens.ending },
];

const RESOURCES = [
  { dir: 'iphonehd', scale: 1 },
  { dir: 'iphone', scale: 0.5 },
];

// Writes the stage file and checks that each room can be cleared.
async function buildRooms(onlyRoom) {
  const data = stage();
  fs.writeFileSync(path.join(ASSETS, 'STAGE.plist'), plist.build(data, { pretty: true, indent: '  ' }) + '\n');
  const art = new Art([...room, ...actors], 0.5);
  let bad = 0;
  for (let id = 1; id <= ROOMS.length; id++) {
    if (onlyRoom && id !== onlyRoom) continue;
    const r = M.convert(id, plist.parse(plist.build(data[`ROOM_${id}`])));
    const safe = startAlwaysSafe(r);
    // furniture must stay clear of the gates' pictures too, not only of their openings
    for (const b of r.boxes) {
      if (b.y + b.h / 2 > r.height - G.EXIT_GATE.h || b.y - b.h / 2 < G.ENTRY_GATE.h) {
        console.log(`room ${id}: box ${b.index + 1} overlaps a gate`);
        bad++;
      }
    }
    const way = solve(r);
    // a cautious walk (35 % of top speed, 16 px clear of every sight) started at
    // five moments of the patrols: how long it takes on average, against the
    // time the same walk would take in an empty room
    const straight = (r.height - G.EXIT_GATE.h + G.EXIT_GATE.lift - M.startPoint().y) / (0.35 * 600);
    let total = 0;
    for (let i = 0; i < 5; i++) {
      const t0 = i * 1.37;
      const w = solve(r, { margin: 16, speed: 0.35, startAt: t0, horizon: t0 + 60 });
      total += w.ok ? w.time - t0 : 60;
    }
    const factor = total / 5 / straight;
    const note = way.ok ? `cleared at best in ${way.time.toFixed(1)} s; a cautious walk takes ${factor.toFixed(2)} times an empty room's` : `NOT CLEARABLE: ${way.reason}`;
    console.log(`room ${id}: ${r.floors} floors, ${note}${safe.ok ? '' : `; start seen by ${safe.what} at ${safe.t.toFixed(2)} s`}`);
    if (!way.ok || !safe.ok) bad++;
    const pic = await roomPicture(r, art, { title: `ROOM ${id}`, note: ROOMS[id - 1].idea, path: way.ok ? way.path : null });
    fs.writeFileSync(path.join(OUT, `room_${String(id).padStart(2, '0')}.png`), pic);
  }
  return bad;
}

// Refuses room and actor art on which a guard's two cone states, or the guard
// itself, would be hard to tell from the floor, measured on the frames as they
// come out of the packed sheets.
function checkLegibility(dir, frames) {
  const rows = legibility.measure(frames);
  for (const line of legibility.report(rows)) console.log(`legibility ${dir} ${line}`);
  const bad = rows.filter((r) => !r.ok);
  if (bad.length) throw new Error(`${dir}: art under the legibility limits: ${bad.map((r) => r.name).join(', ')}`);
}

async function main() {
  const only = process.argv[2];
  fs.mkdirSync(OUT, { recursive: true });
  console.log(checkHud(hud, SCORE.inset));
  if (!only) {
    fs.writeFileSync(path.join(ASSETS, 'README.md'), readme(ROOMS));
    for (const p of particles()) {
      fs.writeFileSync(path.join(ASSETS, p.file), toXml(plist, p.def));
      fs.writeFileSync(path.join(ASSETS, p.textureFile), p.png);
      console.log(`particles ${p.file}`);
    }
  }
  if (only === 'screens' || !only) {
    const art = new Art([...room, ...actors], 1);
    const r = M.convert(3, plist.parse(plist.build(stage().ROOM_3)));
    const roomCv = await roomPicture(r, art, { t: 1.2, bare: true });
    // the window shows the room from the top of the banner strip (100 px) up
    const { canvas } = require('./lib/gfx');
    const win = canvas(640, 960);
    win.getContext('2d').drawImage(roomCv, 0, 960 - roomCv.height - 100);
    const { pictures, overview } = await screenPictures([...room, ...actors, ...hud, ...screens.help, ...screens.title, ...screens.ending], win);
    for (const p of pictures) fs.writeFileSync(path.join(OUT, `screen_${p.name}.png`), p.png);
    fs.writeFileSync(path.join(OUT, 'screens.png'), overview);
    if (only) return;
  }
  if (only === 'rooms' || !only) {
    const bad = await buildRooms(Number(process.argv[3]) || 0);
    if (bad) throw new Error(`${bad} rooms cannot be cleared safely`);
    if (only) return;
  }
  fs.mkdirSync(OUT, { recursive: true });
  for (const res of RESOURCES) {
    const dir = path.join(ASSETS, res.dir);
    fs.mkdirSync(dir, { recursive: true });
    const sheets = [];
    for (const sheet of SHEETS) {
      if (only && only !== 'sheets' && sheet.name !== only) continue;
      sheets.push({ sheet, packed: await packSheet(sheet.name, sheet.items, res.scale) });
    }
    const roomArt = sheets.filter((p) => p.sheet.name.startsWith('main_gameimage'));
    if (roomArt.length === 2) checkLegibility(res.dir, Object.assign({}, ...roomArt.map((p) => p.packed.frames)));
    for (const { sheet, packed } of sheets) {
      fs.writeFileSync(path.join(dir, `${sheet.name}.plist`), packed.plist);
      fs.writeFileSync(path.join(dir, `${sheet.name}.png`), packed.png);
      console.log(`sheet ${res.dir}/${sheet.name} ${packed.size} ${sheet.items.length} frames ${packed.png.length} bytes`);
      if (res.scale === 1) {
        fs.writeFileSync(path.join(OUT, `contact_${sheet.name}.png`), await contactSheet(sheet.name, sheet.items, packed.frames));
      }
    }
  }
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
