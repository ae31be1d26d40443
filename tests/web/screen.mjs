// screen.mjs -- what reaches the screen: a private Xvfb for a headed browser, the X server's own
// pixels (not the canvas's), and where the game's 1024 x 768 picture lies among them.
import {spawn, spawnSync} from 'node:child_process';

import {kHeight, kWidth} from './lib.mjs';

export const kScreen = {width: 1600, height: 1000};

// Every process a test starts here, so that they end with the test however it ends (a crash or
// a failed assertion included): each leads a process group of its own, which is ended whole.
const started = new Set();
function endGroup(child) {
  if (!started.delete(child) || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {}
}
process.on('exit', () => { for (const child of [...started]) endGroup(child); });

// Starts a program in a process group of its own; end(child) ends it and everything it started.
export function startGroup(program, args, options = {}) {
  const child = spawn(program, args, {detached: true, stdio: ['ignore', 'ignore', 'pipe'], ...options});
  started.add(child);
  child.stderrText = '';
  child.stderr?.on('data', (data) => { child.stderrText = (child.stderrText + data).slice(-4000); });
  child.on('exit', () => started.delete(child));
  return child;
}
export function end(child) {
  if (!child || !started.has(child)) return Promise.resolve();
  const gone = new Promise((done) => child.once('exit', done));
  endGroup(child);
  return gone;
}

// Xvfb on a display number it picks itself (-displayfd): {display, close()}. 24-bit colour.
export async function startXvfb() {
  const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', `${kScreen.width}x${kScreen.height}x24`,
                                   '-nolisten', 'tcp', '-noreset'],
                          {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  const display = await new Promise((done, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error(`Xvfb gave no display within 10 s: ${xvfb.stderrText}`)), 10000);
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) {
        clearTimeout(timer);
        done(':' + text.trim());
      }
    });
    xvfb.once('exit', () => fail(new Error(`Xvfb ended: ${xvfb.stderrText}`)));
  });
  return {display, close: () => end(xvfb)};
}

// The X server's whole screen, as RGB bytes, read by ImageMagick from the root window.
export function screenRgb(display) {
  const run = spawnSync('import', ['-display', display, '-window', 'root', '-depth', '8', 'rgb:-'],
                        {maxBuffer: 64 << 20});
  if (run.status !== 0) throw new Error(`import: ${run.stderr}`);
  if (run.stdout.length !== kScreen.width * kScreen.height * 3) throw new Error(`import gave ${run.stdout.length} bytes`);
  return run.stdout;
}

const screenAt = (rgb, x, y) => {
  const i = (y * kScreen.width + x) * 3;
  return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
};

// Where the game's picture lies on the screen: {x, y} of its top-left pixel, or null when nothing
// on the screen has its four corners. `corner(x, y)` gives the picture's colour 0xRRGGBB there.
export function findPicture(rgb, corner) {
  const c = [corner(0, 0), corner(kWidth - 1, 0), corner(0, kHeight - 1), corner(kWidth - 1, kHeight - 1)];
  for (let y = 0; y + kHeight <= kScreen.height; ++y) {
    for (let x = 0; x + kWidth <= kScreen.width; ++x) {
      if (screenAt(rgb, x, y) === c[0] && screenAt(rgb, x + kWidth - 1, y) === c[1] &&
          screenAt(rgb, x, y + kHeight - 1) === c[2] &&
          screenAt(rgb, x + kWidth - 1, y + kHeight - 1) === c[3]) {
        return {x, y};
      }
    }
  }
  return null;
}

// How many pixels of a region differ between the screen at `at` and the picture (colour(x, y)).
export function differingPixels(rgb, at, colour, region = {x: 0, y: 0, width: kWidth, height: kHeight}) {
  let count = 0;
  for (let y = region.y; y < region.y + region.height; ++y) {
    for (let x = region.x; x < region.x + region.width; ++x) {
      if (screenAt(rgb, at.x + x, at.y + y) !== colour(x, y)) ++count;
    }
  }
  return count;
}

// Saves a screen for a person to look at (PNG through ImageMagick).
export function saveScreen(rgb, path) {
  spawnSync('convert', ['-size', `${kScreen.width}x${kScreen.height}`, '-depth', '8', 'rgb:-', path], {input: rgb});
}

// True when the machine has every program a screen test needs.
export function haveTools(...programs) {
  return programs.every((program) => spawnSync('sh', ['-c', `command -v ${program}`]).status === 0);
}
