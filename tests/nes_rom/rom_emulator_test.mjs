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
function exportAndRender(name, tables, { mask = null, map = false, mirroring = null, sprites = false, packing = [] } = {}) {
  const rom = path.join(work, `${name}.nes`);
  const png = path.join(work, `${name}.png`);
  const maskArgs = mask === null ? [] : ["--ppumask", `0x${mask.toString(16)}`];
  run(["export", ...tables, "--format", "nes", ...maskArgs, ...(mirroring ? ["--mirroring", mirroring] : []), ...packing,
       "-o", rom]);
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

// --- Packed ROMs: the screens unpacked by each codec's 6502 decoder, the
// pattern tables by donut's into CHR-RAM, against the same pictures.

const kScreenCodecs = ["none", "rle", "konami", "packbits", "zx02"];
const kPackings = [
  ...kScreenCodecs.filter((c) => c !== "none").map((c) => ({ label: c, args: ["--compress", c], unrom: false })),
  ...kScreenCodecs.map((c) => ({ label: `${c} + donut`, args: ["--compress", c, "--compress-chr", "donut"], unrom: true })),
];

// A small generator, so the synthetic tables are the same on every run.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state >>> 16;
  };
}

// 256 tiles in blocks of four (donut's unit) of every kind it has: blank
// planes, solid ones, one plane of two, every plane alike, stripes that
// read better flipped over the diagonal, planes that differ little (XOR)
// and noise. Tiles of the last three kinds carry their number in a row, so
// that a wrong tile number shows.
function syntheticChr(seed) {
  const next = generator(seed);
  const chr = Buffer.alloc(4096);
  for (let block = 0; block < 64; block++) {
    const kind = block % 8;
    const a = next() & 255;
    const b = next() & 255;
    for (let tile = 4 * block; tile < 4 * block + 4; tile++) {
      for (let row = 0; row < 8; row++) {
        const rows = {
          0: [0, 0],
          1: [0xff, 0xff],
          2: [row < 4 ? 0xff : a, 0],
          3: [0, row & 1 ? a : b],
          4: [row < 5 ? a : b, row < 5 ? a : b],
          5: [row & 1 ? 0xff : 0x00, row < 4 ? 0xff : 0x00],
          6: [row === 7 ? tile : (a + 17 * row) & 255, row === 7 ? tile : ((a + 17 * row) & 255) ^ (row === 2 ? 8 : 0)],
          7: [row === 7 ? tile : next() & 255, next() & 255],
        }[kind];
        chr[16 * tile + row] = rows[0];
        chr[16 * tile + 8 + row] = rows[1];
      }
    }
  }
  return chr;
}

// Screens of 1,024 bytes (names, then attributes) that meet each codec's limits.
function syntheticScreens() {
  const all = Buffer.alloc(1024);
  for (let i = 0; i < 1024; i++) all[i] = i & 255;

  // Runs of every length from 1 up, each of a byte unlike the one before.
  const short = Buffer.alloc(1024);
  let at = 0;
  for (let length = 1; at < 1024; length++) {
    short.fill((length * 37) & 255, at, Math.min(1024, at + length));
    at += length;
  }
  // Runs at and past every codec's longest: 300, 257, 256, 255, 129, 128, 127, 2, 1.
  const long = Buffer.alloc(1024);
  at = 0;
  for (const [length, value] of [[300, 1], [257, 2], [256, 3], [127, 4], [1, 5], [2, 6], [81, 7]]) {
    long.fill(value, at, at + length);
    at += length;
  }
  // No runs at all: no byte repeats the one before it.
  const next = generator(7);
  const noRuns = Buffer.alloc(1024);
  for (let i = 0; i < 1024; i++) {
    let b = next() % 255;  // $FF never occurs, so RLE has a tag
    if (i > 0 && b === noRuns[i - 1]) b ^= 1;
    noRuns[i] = b;
  }
  return { "all 256 byte values": all, "runs of 1 to 45": short, "runs of 127 to 300": long, "no runs": noRuns };
}

const synthetic = (() => {
  const chr = path.join(work, "synthetic.chr");
  const sprites = path.join(work, "synthetic-sprites.chr");
  fs.writeFileSync(chr, syntheticChr(1));
  fs.writeFileSync(sprites, syntheticChr(2));
  const pal = path.join(work, "synthetic.pal");
  fs.writeFileSync(pal, Buffer.from([...kSets, ...kSets]));
  return { chr, sprites, pal };
})();

// One scene as a project, so that its sprite pattern table is in the CHR too.
function syntheticProject(name, screens) {
  const project = path.join(work, `${name}.tilequill`);
  const entries = screens.map((bytes, i) => {
    const nam = path.join(work, `${name}-${i}.nam`);
    fs.writeFileSync(nam, bytes);
    return `{"names": {"file": ${JSON.stringify(nam)}, "offset": 0}, "attributes": {"file": ${JSON.stringify(nam)}, "offset": 960}}`;
  });
  fs.writeFileSync(project, `{"tilequill": 1, "map": {"width": ${screens.length}, "height": 1, "current": 0},
    "patterns": {"background": {"file": ${JSON.stringify(synthetic.chr)}, "bank": 0},
                 "sprites": {"file": ${JSON.stringify(synthetic.sprites)}, "bank": 0}},
    "palette": {"file": ${JSON.stringify(synthetic.pal)}}, "screens": [${entries.join(", ")}]}`);
  return project;
}

// What a packed ROM is: its mapper and size, and that it is no plain ROM.
function checkShape(name, rom, plain, unrom) {
  const mapper = (rom[6] >> 4) | (rom[7] & 0xf0);
  const size = unrom ? 16 + 32768 : 16 + 16384 + 8192;
  const ok = mapper === (unrom ? 2 : 0) && rom[4] === (unrom ? 2 : 1) && rom[5] === (unrom ? 0 : 1) &&
             rom.length === size && !rom.equals(plain);
  if (!ok) {
    failures++;
    console.log(`FAIL ${name}: mapper ${mapper}, ${rom[4]} x 16 KB program, ${rom[5]} x 8 KB CHR, ${rom.length} bytes`);
  }
}

{
  // --compress none is the ROM of old, byte for byte.
  const project = syntheticProject("plain", [syntheticScreens()["all 256 byte values"]]);
  const plain = exportAndRender("plain", [project]);
  const none = exportAndRender("plain-none", [project], { packing: ["--compress", "none", "--compress-chr", "none"] });
  if (none.rom.equals(plain.rom)) {
    console.log("ok   --compress none --compress-chr none writes the plain ROM");
  } else {
    failures++;
    console.log("FAIL --compress none --compress-chr none changed the plain ROM");
  }
}

{
  const cases = Object.entries(syntheticScreens()).map(([name, bytes]) => ({ name, tables: [syntheticProject(name.replace(/ /g, "-"), [bytes])] }));
  // The board of the earlier cases: a real-like screen of few tiles.
  const board = writeTables("board", [...kSets, ...kSets]);
  cases.push({ name: "a screen of few tiles", tables: tableArgs(board) });
  const screens = syntheticScreens();
  cases.push({ name: "two screens across", tables: [syntheticProject("two", [screens["runs of 1 to 45"], screens["runs of 127 to 300"]])], map: true });
  for (const c of cases) {
    const plain = exportAndRender(`${c.name}-plain`, c.tables, { map: c.map });
    for (const packing of kPackings) {
      const rom = path.join(work, "packed.nes");
      fs.rmSync(rom, { force: true });
      const args = ["export", ...c.tables, "--format", "nes", ...packing.args, "-o", rom];
      if (c.name === "all 256 byte values" && packing.args[1] === "rle") {
        // Every byte is in use, so RLE has no tag: a message and no file.
        let message = "";
        try {
          run(args);
        } catch (e) {
          message = e.stderr.toString();
        }
        if (message.includes("none free for the RLE tag") && !fs.existsSync(rom)) {
          console.log(`ok   ${c.name}, ${packing.label}: refused, no tag is free`);
        } else {
          failures++;
          console.log(`FAIL ${c.name}, ${packing.label}: not refused as it should be (${message.trim()})`);
        }
        continue;
      }
      run(args);
      const bytes = fs.readFileSync(rom);
      checkShape(`${c.name}, ${packing.label}`, bytes, plain.rom, packing.unrom);
      expectSame(`${c.name}, ${packing.label}`, runRom(bytes, { frames: packing.unrom ? 60 : 10 }), plain.picture);
      // The second stream is read alike whatever the patterns are: one ROM with CHR-RAM is enough.
      if (c.map && (!packing.unrom || packing.label === "zx02 + donut")) {
        expectSame(`${c.name}, ${packing.label}, right held to the second`, runRom(bytes, { frames: packing.unrom ? 60 : 10, hold: { button: "right", frames: 260 } }),
                   plain.picture, { dx: 256 });
      }
    }
  }
}

// --- Each decoder as `export --table decoder` writes it, assembled and
// linked with ld65 beside a small caller of its own convention, on an NROM
// whose screen it unpacks; the line tells the decoder's size and cycles.

const kCallerConfig = `MEMORY {
  ZP:  start = $0000, size = $0100, type = rw;
  RAM: start = $0300, size = $0500, type = rw;
  PRG: start = $C000, size = $4000, type = ro, file = %O, fill = yes, fillval = $FF;
}
SEGMENTS {
  ZEROPAGE: load = ZP, type = zp;
  BSS: load = RAM, type = bss;
  CODE: load = PRG, type = ro;
  RODATA: load = PRG, type = ro;
  VECTORS: load = PRG, type = ro, start = $FFFA;
}
`;

// The caller: the palette, then the decoder's stream to the name table at
// $2000 (donut: both pattern tables to CHR-RAM, then the screen as it is).
function callerSource(codec) {
  const entry = `${codec}_decode`;
  const call = codec === "donut"
    ? `        bit $2002
        lda #$00
        sta $2006
        sta $2006
        lda #<stream
        ldx #>stream
        ldy #128
        jsr ${entry}
decoded:
        bit $2002
        lda #$20
        sta $2006
        lda #$00
        sta $2006
        tay
        ldx #4
        lda #<screen
        sta $00
        lda #>screen
        sta $01
copy:   lda ($00),y
        sta $2007
        iny
        bne copy
        inc $01
        dex
        bne copy`
    : `        bit $2002
        lda #$20
        sta $2006
        lda #$00
        sta $2006
        lda #<stream
        ldx #>stream
        ldy #$20             ; zx02's page; the others set nothing from Y
        jsr ${entry}
decoded:`;
  return `.import ${entry}
.export decoded
.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        inx
        stx $2000
        stx $2001
        bit $2002
wait1:  bit $2002
        bpl wait1
wait2:  bit $2002
        bpl wait2
        lda #$3F             ; the sprite half first, from $3F10, and the
        sta $2006            ; background half after it through $3F20's mirror,
        lda #$10             ; so that entry 0, not 16, is the backdrop
        sta $2006
        tax
sprites: lda colours,x
        sta $2007
        inx
        cpx #32
        bne sprites
        ldx #0
palette: lda colours,x
        sta $2007
        inx
        cpx #16
        bne palette
${call}
        bit $2002
        lda #$00
        sta $2005
        sta $2005
        sta $2000
        lda #$1E
        sta $2001
idle:   jmp idle
nmi:
irq:    rti
.segment "RODATA"
colours: .incbin "colours.pal"
stream:  .incbin "stream.bin"
${codec === "donut" ? 'screen: .incbin "screen.bin"' : ""}
.segment "VECTORS"
        .word nmi, reset, irq
`;
}

// The decoder's segment sizes, as od65 tells them of its object.
function segmentSizes(object) {
  const text = execFileSync("od65", ["--dump-segsize", object]).toString();
  const size = (name) => Number((text.match(new RegExp(`${name}:\\s+(\\d+)`)) || [0, 0])[1]);
  return { code: size("CODE") + size("RODATA"), zp: size("ZEROPAGE"), ram: size("BSS") };
}

// The cycles spent between the jsr to `entry` and `back`, from the label file.
function runCounting(romBytes, labels, entry, frames) {
  const address = (name) => parseInt(labels.match(new RegExp(`al ([0-9A-F]+) \\.${name}\\b`))[1], 16);
  const from = address(entry);
  const to = address("decoded");
  const nes = new NES({ onFrame: () => {}, emulateSound: false });
  nes.loadROM(new Uint8Array(romBytes));
  const cpu = nes.cpu;
  const step = cpu.emulate.bind(cpu);
  let counting = false;
  let cycles = 0;
  cpu.emulate = () => {
    if (cpu.REG_PC + 1 === from || cpu.REG_PC === from) counting = true;
    if (cpu.REG_PC + 1 === to || cpu.REG_PC === to) counting = false;
    const spent = step();
    if (counting) cycles += spent;
    return spent;
  };
  for (let i = 0; i < frames; i++) nes.frame();
  return cycles;
}

// The tables every caller takes, made once: the palette, the screen as it
// is, the background patterns and both pattern tables in donut.
function callerTables(tables) {
  const dir = fs.mkdtempSync(path.join(work, "caller-"));
  const at = (f) => path.join(dir, f);
  run(["export", ...tables, "--table", "palette", "--format", "bin", "-o", at("colours.pal")]);
  run(["export", ...tables, "--table", "screen", "--format", "bin", "-o", at("screen.bin")]);
  run(["export", ...tables, "--table", "patterns", "--format", "bin", "-o", at("patterns.chr")]);
  // As CHR-RAM holds them: the background's, then an empty table for sprites.
  fs.writeFileSync(at("sprites.chr"), Buffer.alloc(4096));
  run(["export", "--chr", at("patterns.chr"), "--table", "patterns", "--format", "bin", "--compress", "donut", "-o", at("low.donut")]);
  run(["export", "--chr", at("sprites.chr"), "--table", "patterns", "--format", "bin", "--compress", "donut", "-o", at("high.donut")]);
  return dir;
}

function linkedDecoderCase(codec, name, tables, shared, picture) {
  const dir = fs.mkdtempSync(path.join(work, `${codec}-`));
  const at = (f) => path.join(dir, f);
  for (const f of ["colours.pal", "screen.bin", "patterns.chr"]) fs.copyFileSync(path.join(shared, f), at(f));
  run(["export", "--table", "decoder", "--compress", codec, "--format", "asm", "-o", at("decoder.s")]);
  if (codec === "donut") {
    fs.writeFileSync(at("stream.bin"), Buffer.concat([fs.readFileSync(path.join(shared, "low.donut")),
                                                      fs.readFileSync(path.join(shared, "high.donut"))]));
  } else {
    run(["export", ...tables, "--table", "screen", "--format", "bin", "--compress", codec, "-o", at("stream.bin")]);
  }
  fs.writeFileSync(at("caller.s"), callerSource(codec));
  fs.writeFileSync(at("caller.cfg"), kCallerConfig);
  execFileSync("ca65", ["-o", at("decoder.o"), at("decoder.s")]);
  execFileSync("ca65", ["-I", dir, "-o", at("caller.o"), at("caller.s")], { cwd: dir });
  execFileSync("ld65", ["-C", at("caller.cfg"), "-Ln", at("labels"), "-o", at("prg"), at("caller.o"), at("decoder.o")]);
  const prg = fs.readFileSync(at("prg"));
  const chrRom = codec === "donut" ? Buffer.alloc(0) : Buffer.concat([fs.readFileSync(at("patterns.chr")), Buffer.alloc(4096)]);
  const header = Buffer.from([0x4e, 0x45, 0x53, 0x1a, 1, codec === "donut" ? 0 : 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
  const rom = Buffer.concat([header, prg, chrRom]);
  const frames = codec === "donut" ? 60 : 10;
  const label = `the ${codec} decoder, exported and linked beside a caller, on ${name}`;
  expectSame(label, runRom(rom, { frames }), picture);
  const cycles = runCounting(rom, fs.readFileSync(at("labels")).toString(), `${codec}_decode`, frames);
  const sizes = segmentSizes(at("decoder.o"));
  const bytes = codec === "donut" ? 8192 : 1024;
  const stream = fs.statSync(at("stream.bin")).size;
  console.log(`     ${codec}: ${sizes.code} bytes of code, ${sizes.zp} of zero page, ${sizes.ram} of RAM; ` +
              `${stream} bytes of stream to ${bytes} in ${cycles} cycles, ${(cycles / bytes).toFixed(1)} a byte`);
}

{
  // A screen whose CHR the decoders' callers hold: the fixture's first real
  // screen when there is one, else the synthetic screen of no runs.
  const real = fixtures && fs.existsSync(path.join(fixtures, "04_FullBG"));
  const tables = real
    ? ["--chr", path.join(fixtures, "04_FullBG/Girl5.chr"), "--nam", path.join(fixtures, "04_FullBG/NESIFY/Girl5.nam"),
       "--pal", path.join(fixtures, "04_FullBG/NESIFY/Girl5.pal")]
    : ["--chr", synthetic.chr, "--pal", synthetic.pal, "--nam", path.join(work, "no-runs-0.nam")];
  const name = real ? "the real screen 04_FullBG" : "the screen of no runs";
  const { picture } = exportAndRender("linked", tables);
  const shared = callerTables(tables);
  for (const codec of ["rle", "konami", "packbits", "zx02", "donut"]) {
    linkedDecoderCase(codec, name, tables, shared, picture);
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
    for (const packing of kPackings) {
      const packed = exportAndRender(`${name}-packed`, tables, { packing: packing.args });
      expectSame(`the real screen ${name}, ${packing.label}`, runRom(packed.rom, { frames: packing.unrom ? 60 : 10 }), picture);
    }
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
