// Runs test ROMs exported by `tilequill export --format nes` in the jsnes
// emulator, headless, and compares each frame with `tilequill render --nes`
// of the same scene by master colour index.
//
//   node rom_emulator_test.mjs TILEQUILL [FIXTURES]
//
// FIXTURES is the folder of real screens by other authors (never part of the
// repository); their cases are left out, and said so, when it is missing.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { NES, Controller } from "jsnes";

const [tilequill, fixtures] = process.argv.slice(2);
if (!tilequill) {
  console.error("usage: node rom_emulator_test.mjs TILEQUILL [FIXTURES]");
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tilequill-rom-"));

// --- Colours that name their master colour index.

// jsnes: 64 distinct greys, 4 apart, so that every emphasis table it makes
// from them (it scales channels by 0.75) still tells every index apart.
function emulatorTable() {
  const table = new Uint32Array(64);
  for (let i = 0; i < 64; i++) table[i] = ((4 * i) << 16) | ((4 * i) << 8) | (4 * i);
  return table;
}

// Tilequill: a 1,536-byte master palette whose red is 4 x the index in every
// emphasis set, so a rendered pixel's red names its index whatever the
// emphasis bits.
function writeMasterPalette(file) {
  const bytes = Buffer.alloc(1536);
  for (let set = 0; set < 8; set++) {
    for (let i = 0; i < 64; i++) bytes.set([4 * i, 32 * set, 7], 3 * (64 * set + i));
  }
  fs.writeFileSync(file, bytes);
}

// --- A small PNG reader: 8-bit RGB, not interlaced, as Tilequill writes it.

function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not an 8-bit RGB PNG`);
    } else if (type === "IDAT") {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = 3 * width;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= 3 ? rgb[y * stride + i - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[(y - 1) * stride + i - 3] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + i] = v & 255;
    }
  }
  return { width, height, rgb };
}

// --- The emulator.

const kButtons = { right: Controller.BUTTON_RIGHT, left: Controller.BUTTON_LEFT, down: Controller.BUTTON_DOWN, up: Controller.BUTTON_UP };

// The master colour index of every pixel of the frame after `frames` frames,
// then `hold` frames with a button held and 4 more after it is let go.
function runRom(romBytes, { frames = 10, hold = null } = {}) {
  let buffer = null;
  const nes = new NES({ onFrame: (b) => (buffer = Uint32Array.from(b)), emulateSound: false });
  nes.loadROM(new Uint8Array(romBytes));
  nes.ppu.clipToTvSize = false;
  const palette = nes.ppu.palTable;
  palette.curTable = emulatorTable();
  palette.makeTables();
  palette.currentEmph = -1;
  palette.setEmphasis(0);
  for (let i = 0; i < frames; i++) nes.frame();
  if (hold) {
    nes.buttonDown(1, kButtons[hold.button]);
    for (let i = 0; i < hold.frames; i++) nes.frame();
    nes.buttonUp(1, kButtons[hold.button]);
    for (let i = 0; i < 4; i++) nes.frame();
  }
  const decode = new Map();
  palette.emphTable[Math.max(palette.currentEmph, 0)].forEach((colour, index) => {
    if (!decode.has(colour)) decode.set(colour, index);
  });
  const indices = new Int16Array(256 * 240);
  for (let i = 0; i < indices.length; i++) indices[i] = decode.has(buffer[i]) ? decode.get(buffer[i]) : -1;
  return indices;
}

// --- Tilequill.

function run(args) {
  return execFileSync(tilequill, args, { stdio: ["ignore", "pipe", "pipe"] });
}

const master = path.join(work, "master.pal");
writeMasterPalette(master);

// The ROM and the picture of one scene; tables: the command line's table options.
function exportAndRender(name, tables, { mask = null, map = false, mirroring = null, sprites = false } = {}) {
  const rom = path.join(work, `${name}.nes`);
  const png = path.join(work, `${name}.png`);
  const maskArgs = mask === null ? [] : ["--ppumask", `0x${mask.toString(16)}`];
  run(["export", ...tables, "--format", "nes", ...maskArgs, ...(mirroring ? ["--mirroring", mirroring] : []), "-o", rom]);
  run(["render", ...tables, "--nes", ...maskArgs, "--master", master, ...(map ? ["--map"] : []),
       ...(sprites ? ["--sprites"] : []), "-o", png]);
  return { rom: fs.readFileSync(rom), picture: readPng(png) };
}

// Where the frame and the picture (at offset dx, dy) differ: a count and the first few.
function compare(frame, picture, { dx = 0, dy = 0, skipLeft8 = false } = {}) {
  let differing = 0;
  const first = [];
  for (let y = 0; y < 240; y++) {
    for (let x = skipLeft8 ? 8 : 0; x < 256; x++) {
      const want = picture.rgb[3 * ((y + dy) * picture.width + x + dx)] / 4;
      const got = frame[y * 256 + x];
      if (got !== want) {
        differing++;
        if (first.length < 5) first.push(`(${x}, ${y}): $${got.toString(16)} for $${want.toString(16)}`);
      }
    }
  }
  return { differing, first };
}

let failures = 0;
function expectSame(name, frame, picture, options) {
  const { differing, first } = compare(frame, picture, options);
  if (differing === 0) {
    console.log(`ok   ${name}`);
  } else {
    failures++;
    console.log(`FAIL ${name}: ${differing} pixels differ, first ${first.join(", ")}`);
  }
}

// --- Small scenes made here.

// Tile 1 shows pixel values 0, 1, 2, 3 across each row; tile 2 is solid 3.
function writeTables(name, palette, { screens = 1 } = {}) {
  const chr = Buffer.alloc(4096);
  for (let row = 0; row < 8; row++) {
    chr[16 + row] = 0x55;
    chr[16 + 8 + row] = 0x33;
    chr[32 + row] = 0xff;
    chr[32 + 8 + row] = 0xff;
  }
  const files = { chr: path.join(work, `${name}.chr`), pal: path.join(work, `${name}.pal`), nams: [] };
  fs.writeFileSync(files.chr, chr);
  fs.writeFileSync(files.pal, Buffer.from(palette));
  for (let s = 0; s < screens; s++) {
    const nam = Buffer.alloc(1024);
    for (let cell = 0; cell < 960; cell++) {
      const x = cell % 32;
      const y = Math.floor(cell / 32);
      // A pattern of its own on each screen, so a scroll shows which is where.
      nam[cell] = (x + 3 * y + 5 * s) % 7 === 0 ? 2 : x % 2 === 0 ? 1 : 0;
    }
    for (let block = 0; block < 64; block++) nam[960 + block] = (block + s) % 2 ? 0xe4 : 0x1b;
    const file = path.join(work, `${name}-${s}.nam`);
    fs.writeFileSync(file, nam);
    files.nams.push(file);
  }
  return files;
}

function tableArgs(files) {
  return ["--chr", files.chr, "--pal", files.pal, "--nam", files.nams[0]];
}

const kSets = [0x0f, 0x16, 0x27, 0x30, 0x01, 0x11, 0x21, 0x31, 0x05, 0x15, 0x25, 0x35, 0x09, 0x19, 0x29, 0x39];

// Entries 0, 4, 8 and 12 all different; 16-31 repeat 0-15, as an import writes them.
{
  const files = writeTables("backdrops", [...kSets, ...kSets]);
  const { rom, picture } = exportAndRender("backdrops", tableArgs(files));
  expectSame("entries 0, 4, 8 and 12 all different", runRom(rom), picture);

  // The negative control: one byte of the ROM's screen changed must show.
  const changed = Buffer.from(rom);
  changed[16 + 0x200 + 33] ^= 0x01;  // cell (1, 1): the blank tile 0 becomes tile 1
  const { differing } = compare(runRom(changed), picture);
  if (differing > 0) {
    console.log(`ok   a changed byte of the ROM's screen shows (${differing} pixels)`);
  } else {
    failures++;
    console.log("FAIL a changed byte of the ROM's screen went unseen: the comparison proves nothing");
  }

  // Each PPUMASK bit. jsnes blanks the leftmost 8 columns to its colour 0
  // whenever either left-8 bit is clear, backdrop or not, so they are not compared then.
  for (const mask of [0x1e, 0x1f, 0x1c, 0x1a, 0x16, 0x0e, 0x06, 0x3e, 0x5e, 0x9e, 0xff]) {
    const one = exportAndRender(`mask-${mask.toString(16)}`, tableArgs(files), { mask });
    expectSame(`PPUMASK $${mask.toString(16).toUpperCase().padStart(2, "0")}`, runRom(one.rom), one.picture,
               { skipLeft8: (mask & 0x06) !== 0x06 });
  }
}

// Entry 16 different from entry 0: the ROM writes all 32 bytes, the sprite
// half first, so the backdrop is entry 0 as the NES view shows it.
{
  const palette = [...kSets, ...kSets];
  palette[16] = 0x21;
  const files = writeTables("entry16", palette);
  const { rom, picture } = exportAndRender("entry16", tableArgs(files));
  expectSame("entry 16 different from entry 0", runRom(rom), picture);
}

// A two-screen map scrolled by holding the d-pad for 64 frames.
for (const [across, button, mirroring] of [[true, "right", "vertical"], [false, "down", "horizontal"]]) {
  const name = across ? "map-across" : "map-down";
  const files = writeTables(name, [...kSets, ...kSets], { screens: 2 });
  const project = path.join(work, `${name}.tilequill`);
  const screens = files.nams.map((nam) => `{"names": {"file": ${JSON.stringify(nam)}, "offset": 0}, "attributes": {"file": ${JSON.stringify(nam)}, "offset": 960}}`);
  fs.writeFileSync(project, `{"tilequill": 1, "map": {"width": ${across ? 2 : 1}, "height": ${across ? 1 : 2}, "current": 0},
    "patterns": {"background": {"file": ${JSON.stringify(files.chr)}, "bank": 0}},
    "palette": {"file": ${JSON.stringify(files.pal)}}, "screens": [${screens.join(", ")}]}`);
  const { rom, picture } = exportAndRender(name, [project], { map: true, mirroring });
  expectSame(`two screens ${across ? "across" : "down"}, before the d-pad`, runRom(rom), picture);
  expectSame(`two screens ${across ? "across" : "down"}, ${button} held for 64 frames`,
             runRom(rom, { hold: { button, frames: 64 } }), picture, across ? { dx: 64 } : { dy: 64 });
}

// A metasprite over the background: flipped sprites, one behind the
// background, one over another; in 8 x 8 and in 8 x 16, with the sprites
// and the background each shown and hidden.
{
  const files = writeTables("sprites", [...kSets, ...kSets]);
  // Sprite tiles no flip leaves alike: tile 1 a diagonal of value 1 over a
  // top-left block of value 2, tile 2 a bar of value 3 down its left side,
  // tile 3 (8 x 16's second half) the rows' numbers.
  const sprites = Buffer.alloc(4096);
  for (let row = 0; row < 8; row++) {
    sprites[16 + row] = 0x80 >> row;
    sprites[16 + 8 + row] = row < 4 ? 0xf0 : 0x00;
    sprites[32 + row] = 0xc0;
    sprites[32 + 8 + row] = 0xc0;
    sprites[48 + row] = row;
    sprites[48 + 8 + row] = 0x0f;
  }
  const spriteChr = path.join(work, "sprites-table.chr");
  fs.writeFileSync(spriteChr, sprites);
  const sprite = (x, y, tile, palette, { hflip = false, vflip = false, behind = false } = {}) =>
    `{"x": ${x}, "y": ${y}, "tile": ${tile}, "palette": ${palette}, "hflip": ${hflip}, "vflip": ${vflip}, "behind": ${behind}}`;
  const list = [
    sprite(-8, -8, 1, 4),
    sprite(0, -8, 1, 5, { hflip: true }),
    sprite(-8, 0, 1, 6, { vflip: true }),
    sprite(0, 0, 1, 7, { hflip: true, vflip: true }),
    sprite(8, -8, 2, 4, { behind: true }),
    sprite(12, -8, 1, 5),  // under the one behind, which still covers it
    sprite(-40, 16, 2, 6, { behind: true }),
  ];
  for (const size of ["8x8", "8x16"]) {
    const tall = size === "8x16";
    const project = path.join(work, `sprites-${size}.tilequill`);
    const entries = tall ? list.map((e) => e.replace(/"tile": 1,/, '"tile": 3,').replace(/"tile": 2,/, '"tile": 2,')) : list;
    fs.writeFileSync(project, `{"tilequill": 1, "map": {"width": 1, "height": 1, "current": 0},
    "patterns": {"background": {"file": ${JSON.stringify(files.chr)}, "bank": 0},
                 "sprites": {"file": ${JSON.stringify(spriteChr)}, "bank": 0}},
    "palette": {"file": ${JSON.stringify(files.pal)}},
    "screens": [{"names": {"file": ${JSON.stringify(files.nams[0])}, "offset": 0},
                 "attributes": {"file": ${JSON.stringify(files.nams[0])}, "offset": 960}}],
    "sprites": {"size": "${size}", "selected": 0, "stage": [100, 61],
                "metasprites": [{"name": "Hero", "sprites": [${entries.join(", ")}]}]}}`);
    for (const mask of [0x1e, 0x0e, 0x16]) {
      const one = exportAndRender(`sprites-${size}-${mask.toString(16)}`, [project], { mask, sprites: true });
      const frame = runRom(one.rom);
      expectSame(`a metasprite in ${size}, PPUMASK $${mask.toString(16).toUpperCase().padStart(2, "0")}`, frame,
                 one.picture);
      // The sprites must show at all where PPUMASK shows them, or the cases prove nothing.
      const bare = exportAndRender(`sprites-${size}-${mask.toString(16)}-bare`, [project], { mask });
      const seen = compare(frame, bare.picture).differing;
      if ((seen > 0) !== ((mask & 0x10) !== 0)) {
        failures++;
        console.log(`FAIL a metasprite in ${size}, PPUMASK $${mask.toString(16)}: ${seen} pixels differ from the bare background`);
      }
    }
  }
}

// The real screens.
if (fixtures && fs.existsSync(path.join(fixtures, "04_FullBG"))) {
  const cases = [
    ["04_FullBG", ["--chr", "04_FullBG/Girl5.chr", "--nam", "04_FullBG/NESIFY/Girl5.nam", "--pal", "04_FullBG/NESIFY/Girl5.pal"]],
    ["reversi", ["--chr", "reversi/reversi.chr", "--nam", "reversi/title.nam", "--pal", "reversi/palette.dat"]],
  ];
  for (const [name, args] of cases) {
    const tables = args.map((a, i) => (i % 2 ? path.join(fixtures, a) : a));
    const { rom, picture } = exportAndRender(name, tables);
    expectSame(`the real screen ${name}`, runRom(rom), picture);
  }
} else {
  console.log(`skip the real screens: no fixtures at ${fixtures}`);
}

fs.rmSync(work, { recursive: true, force: true });
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
console.log("all passed");
