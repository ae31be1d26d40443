// lib.mjs -- what the browser tests and the benchmarks share: the machine's Chromium through
// playwright-core, the page served from the site folder, canvas pixels and the native runner's
// frames to compare them with.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {inflateSync} from 'node:zlib';

import {serve} from '../../tools/serve/serve.mjs';

// Set by the CMake test (tests/web/CMakeLists.txt) or by the benchmark script.
export const env = {
  site: process.env.ZOLVAR_SITE,        // the built site folder
  replay: process.env.ZOLVAR_REPLAY,    // the native zolvar-replay
  npm: process.env.ZOLVAR_NPM,          // the folder install-npm.sh filled
  chromium: process.env.ZOLVAR_CHROMIUM || '/usr/bin/chromium',
};

const require = createRequire(resolve(env.npm || '.', 'package.json'));
export const {chromium} = require('playwright-core');

export const kWidth = 1024;
export const kHeight = 768;

// Chromium and the server, for one test file. close() ends both.
export async function startBrowser(extraArgs = []) {
  const server = await serve(env.site);
  const browser = await chromium.launch({executablePath: env.chromium, args: extraArgs});
  return {
    server,
    browser,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

// A fresh tab on the game. width x height: the viewport (Chromium's own 800 x 600 is narrower
// than the game). clock 'held': the page's timers and clock stand still from the start, moved
// only by page.clock.runFor; 'real': the browser's own. seed: the address's seed=N. query: more
// of the address's query (record: the page records the session, Module.zolvarRecording()).
// start: the run is started as a player starts it, with a key (one that reaches no handler of
// the game); false leaves the page at its start card.
export async function openGame(browser, serverUrl,
                               {width = 1280, height = 600, clock = 'held', seed, query,
                                start = true} = {}) {
  const context = await browser.newContext({viewport: {width, height}});
  const page = await context.newPage();
  if (clock === 'held') {
    await page.clock.install({time: 0});
    await page.clock.pauseAt(1000);
  }
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const parts = [...(seed === undefined ? [] : [`seed=${seed}`]), ...(query ? [query] : [])];
  await page.goto(serverUrl + (parts.length ? `?${parts.join('&')}` : ''));
  await waitForStart(page);
  if (start && await page.isVisible('#start')) await startRun(page);
  return {page, context, errors};
}

// The player's word at the start card: a key, or a click on the game's area at x, y; resolves
// once the run has started (the card gone).
export async function startRun(page, {key = 'Enter', click} = {}) {
  if (click) {
    await page.mouse.click(click.x, click.y);
  } else {
    await page.keyboard.press(key);
  }
  await page.waitForFunction(() => document.getElementById('start').hidden);
}

// Until the page has started: the canvas shows, the game has ended at start-up, or the page says
// why it cannot start.
export async function waitForStart(page) {
  await page.waitForFunction(() =>
      !document.getElementById('canvas').hidden || !document.getElementById('ended').hidden ||
      document.getElementById('message').open || !document.getElementById('trouble').hidden);
}

// Every pixel of the canvas as R, G, B, A bytes.
export async function canvasRgba(page) {
  const text = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  });
  return Buffer.from(text, 'base64');
}

// The colour 0xRRGGBB of canvas pixel x, y in RGBA bytes.
export function colourAt(rgba, x, y) {
  const i = (y * kWidth + x) * 4;
  return (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
}

// Reads a PNG as the native runner writes it (8-bit RGB, every row with filter 0).
export function readPng(path) {
  const file = readFileSync(path);
  let at = 8, width = 0, height = 0;
  const packed = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
    } else if (type === 'IDAT') {
      packed.push(data);
    }
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(packed));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = y * (1 + 3 * width);
    if (rows[row] !== 0) throw new Error(`${path}: row ${y} has filter ${rows[row]}`);
    rows.copy(rgb, y * 3 * width, row + 1, row + 1 + 3 * width);
  }
  return {width, height, rgb};
}

// The native runner's last frame (RGB bytes) and its trace lines for a scenario's text; throws
// when the runner fails.
export function nativeRun(scenarioText) {
  const run = nativeRunStatus(scenarioText);
  if (run.status !== 0) throw new Error(`zolvar-replay exited ${run.status}: ${run.stderr}`);
  return run;
}

// As nativeRun, for a scenario the runner may refuse: {status, stderr}, and frame and trace when
// it exits 0.
export function nativeRunStatus(scenarioText) {
  const dir = mkdtempSync(join(tmpdir(), 'zolvar-web-'));
  try {
    const scenario = join(dir, 'scenario.txt');
    const png = join(dir, 'frame.png');
    writeFileSync(scenario, scenarioText);
    const run = spawnSync(env.replay, [scenario, '--png', png], {encoding: 'utf8'});
    if (run.error) throw run.error;
    if (run.status !== 0) return {status: run.status, stderr: run.stderr};
    return {status: 0, stderr: run.stderr, frame: readPng(png),
            trace: run.stdout.trim().split('\n').map((line) => JSON.parse(line))};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// How the canvas (RGBA) differs from a native frame (RGB): null when every pixel is equal,
// otherwise the count and the first differing pixel.
export function frameDifference(rgba, frame) {
  if (frame.width !== kWidth || frame.height !== kHeight) return `native frame ${frame.width}x${frame.height}`;
  let count = 0, first = null;
  for (let p = 0; p < kWidth * kHeight; ++p) {
    const a = rgba.subarray(p * 4, p * 4 + 3), b = frame.rgb.subarray(p * 3, p * 3 + 3);
    if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) {
      if (!first) first = {x: p % kWidth, y: Math.floor(p / kWidth), page: [...a], native: [...b]};
      ++count;
    }
  }
  return count === 0 ? null : `${count} pixels differ, first ${JSON.stringify(first)}`;
}

// What the page's probe has counted so far (web_platform.cpp).
export async function probe(page) {
  return page.evaluate(() => {
    // One entry per MoveTimer tick so far; null for one the page no longer keeps.
    const lateness = [];
    for (let i = 0; i < Module._zolvar_probe_move_ticks(); ++i) {
      const us = Module._zolvar_probe_move_lateness_us(i);
      lateness.push(us < 0 ? null : us);
    }
    return {
      frames: Module._zolvar_probe_frames_presented(),
      firstFrameMs: Module._zolvar_probe_first_frame_ms(),
      moveTicks: Module._zolvar_probe_move_ticks(),
      droppedTicks: Module._zolvar_probe_dropped_ticks(),
      moveLatenessUs: lateness,
    };
  });
}

// Canvas pixels of the bar's elements (their places on the bar, window/layout.cpp, in pixels).
export const kQuitButtonCentre = {x: 988, y: 20};
export const kSwatchCentre = {x: 420, y: 20};
export const kBarBackground = {x: 700, y: 40};
