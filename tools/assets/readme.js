'use strict';
// Writes assets/README.md: what is here, how to rebuild it, the idea of every
// room and the licences.

const { LIMITS } = require('./lib/legibility');
const { TARGETS, TOLERANCE, PEAK_CEILING } = require('./sounds');

function readme(rooms) {
  const ideas = rooms.map((r, i) => {
    const n = (k) => `${k.length}`;
    return `${i + 1}. ${r.idea} (${r.floors} floor${r.floors > 1 ? 's' : ''}; ${n(r.boxes)} boxes, ${n(r.guards)} guards, ${n(r.cams)} cameras)`;
  }).join('\n');
  return `# Game assets

Everything here is built by the committed tools in \`tools/assets/\`; a build of
the game only copies these files.

## Layout

- \`iphonehd/\`: sprite sheets for the 640x960 design size (property list in the
  standard sprite-sheet format, version 2, with its PNG):
  \`main_gameimage\` (floors, walls, gates, doors, furniture), \`main_gameimage2\`
  (agent, guards, cameras, sight sprites, game screen), \`help_gameimage\`,
  \`title_gameimage\`, \`ending_gameimage\`.
- \`iphone/\`: the same sheets with the art at half size, for 320x480 screens.
- Here, for every resource directory: \`STAGE.plist\` (the fifteen rooms), the
  music and sound effects (MP3, mono), the particle definitions
  \`ending_particle.plist\` and \`flower_particle2.plist\` (with their textures,
  also embedded), and \`ttf_fonts/Marbel_Man.ttf\` (printable ASCII and 秒).

## Rebuilding

\`tools/assets/build.sh\` rebuilds all of it (node and npm, sox, lame, mpg123,
fonts-mplus and Debian's python3 with fonttools are needed; the npm packages
are pinned by \`tools/assets/package-lock.json\`). The same sources give the same
bytes. It also writes preview pictures into \`tools/assets/out/\` (not kept in
git): a contact sheet per sprite sheet, mock-ups of every screen laid out as
the game lays it out (\`screens.png\`), and a picture of every room, with the
patrols, camera sweeps, blocking shapes and a way through. The build stops if a
room has no way through that keeps clear of every sight by a margin, or if a
guard or camera can see the start point at any moment.

It also stops on art where danger would not read. A guard's cone is white and
the game tints it yellow (255, 255, 0) while the guard sees nothing and red
(255, 0, 0) once it sees the agent; \`tools/assets/lib/legibility.js\`
composites both over every pixel of every floor tile, desk, crate stack, table
and door leaf, at every opacity inside the cone, and takes the worst CIEDE2000
difference between the two, on the frames as they come out of the packed
sheets of both resource directories. It also takes the worst difference between the
guard's outline (the rim of its silhouette, every walk frame) and any floor
pixel. Limits: on floor tiles ${LIMITS.floor.cone} for the cone and ${LIMITS.floor.outline} for the outline
(so no floor area may be red, orange or yellow); on furniture and door leaves
${LIMITS.other.cone} for the cone. \`node tools/assets/lib/legibility.js\` prints the figures.
The score frame must hold "9999.99秒" in the game's font at the label's size,
and its second copy (the room counter) must keep clear of the pause button on
every device the player emulates; the frame cannot grow for that, so the
font's figures are narrowed instead.

Where to change what: \`tools/assets/art/\` (pictures), \`tools/assets/rooms.js\`
(rooms), \`tools/assets/sounds.js\` (music and effects), \`tools/assets/font.py\`.

## Sound

Every sound is a mono MP3 at 22 050 Hz, encoded by lame in average-bitrate
mode, which writes the LAME header frame with the encoder delay and padding.
With them mpg123, the decoder the game links, returns exactly the samples
that were encoded: the three music tracks, each eight bars, loop sample-exactly
(no silence at the wrap), and effects start at once.
\`tools/assets/sounds.js\` decodes every file again with mpg123 and stops if one
comes back longer or shorter; the assets tests play the loops through the
game's mixer across the wrap.

Loudness (ITU-R BS.1770-4 integrated loudness with its gating, measured on the
file's one channel, so a stereo meter reads 3 LU more for a mono file played on
both speakers; a sound shorter than 400 ms is measured as one block):

| Files | Target |
|---|---|
| BGM_Title, BGM_InGame, BGM_Result | ${TARGETS.music} LUFS |
| SE_Alarm (the loudest sound, 4 LU over the music) | ${TARGETS.alarm} LUFS |
| Jingle_Congratulation | ${TARGETS.fanfare} LUFS |
| SE_Enter, SE_DoorOpen, SE_DoorClose | ${TARGETS.effect} LUFS |
| SE_FootL, SE_FootR (five a second while walking) | ${TARGETS.footstep} LUFS |

Each file lands within ${TOLERANCE} LU of its target (so the music tracks lie within
1 dB of each other) with every decoded sample below ${PEAK_CEILING} dBFS, or the build
stops. To measure the files as they are: \`node tools/assets/lib/loudness.js\`
(decodes each MP3 with mpg123 and prints its samples, LUFS, RMS and peak).

## The stage file

Each \`ROOM_n\` has \`FLOOR\` (one element per floor tile), \`BOX\` (\`X\`, \`Y\`,
\`TYPE\`), \`ENEMY\` (\`DIRECTION\`, \`X\`, \`Y\`, \`DISTANCE\`, \`SPEED\`, \`STOPTIME\`,
\`STARTDELAY\`) and \`CAM\` (\`START_ANGLE\`, \`MOVE_ANGLE\`, \`X\`, \`Y\`, \`SPEED\`,
\`STOPTIME\`, \`STARTDELAY\`), every key for every object. Rooms 1 to 7 give
positions and distances in grid cells of 32 design units, rooms 8 to 15 in
design units (a floor tile is 480 high, the room 320 wide). Guard speeds are
cells per second in every room, a camera's \`X\` is in cells in every room (0 is
the left wall, 10 the right one), and a camera's \`Y\` is in the room's position
units like every other position. \`tools/roomcheck\` checks the file.

Box types: 1, a desk standing against the right-hand wall (mirrored on the
left half); 2, crates; 3, a table.

## The rooms

${ideas}

## Licences

- \`ttf_fonts/Marbel_Man.ttf\` is a subset of M+ 1 Regular (The M+ FONTS Project
  Authors), outlines converted to TrueType and the figures narrowed to 90 %;
  SIL Open Font License 1.1, text in
  \`ttf_fonts/OFL.txt\`.
- All other assets were made for this game by its tools.
`;
}

module.exports = { readme };
