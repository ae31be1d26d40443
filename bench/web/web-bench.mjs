// web-bench.mjs -- the browser rows of the benchmarks: the game's page beside a floor page, in the
// machine's headless Chromium, in one run. Prints a Markdown table in the suite's columns.
//
//   node web-bench.mjs --seconds S
//
// Environment as for the browser tests (tests/web/lib.mjs): ZOLVAR_SITE, ZOLVAR_REPLAY,
// ZOLVAR_NPM, ZOLVAR_CHROMIUM. Exit code 0 when every target is met, 1 when one is missed.
import {readdirSync, readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {createRequire} from 'node:module';

import {env, nativeRun, probe, startRun} from '../../tests/web/lib.mjs';
import {serve} from '../../tools/serve/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const {chromium} = createRequire(join(env.npm, 'package.json'))('playwright-core');

const seconds = Number(process.argv[process.argv.indexOf('--seconds') + 1]) || 60;
const kSettleMs = 2000;
const kLoads = 9;
const kMoveTimerMs = 50;
const kRounds = 4;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const progress = (what) => process.stderr.write(`web-bench: ${what}\n`);

// ---- Chromium's processes and their CPU ----

// Nanoseconds on a CPU of every thread of pid (schedstat), or 0 once it has gone.
function cpuNs(pid) {
  let total = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    }
  } catch {
    return 0;
  }
  return total;
}

// The renderer and GPU processes under the browser process rootPid: [pid, kind] pairs.
function rendererAndGpu(rootPid) {
  const parents = new Map(), kinds = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      const type = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${name}/cmdline`, 'utf8'));
      if (type) kinds.set(Number(name), type[1]);
    } catch {}
  }
  const under = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === rootPid) return true;
    return false;
  };
  return [...kinds].filter(([pid, kind]) => (kind === 'renderer' || kind === 'gpu-process') && under(pid));
}

// CPU time of the renderer and GPU processes while `during` ran, and the wall time, in ns:
// {wall, renderer, gpu}.
async function cpuUsed(rootPid, during) {
  const before = new Map(rendererAndGpu(rootPid).map(([pid]) => [pid, cpuNs(pid)]));
  const startNs = process.hrtime.bigint();
  await during();
  const used = {wall: Number(process.hrtime.bigint() - startNs), renderer: 0, gpu: 0};
  for (const [pid, kind] of rendererAndGpu(rootPid)) {
    used[kind === 'renderer' ? 'renderer' : 'gpu'] += cpuNs(pid) - (before.get(pid) || 0);
  }
  return used;
}

// Per cent of one core over a list of cpuUsed measurements: {total, renderer, gpu}.
function cpuPercent(measurements) {
  const sum = (key) => measurements.reduce((total, used) => total + used[key], 0);
  const percent = (ns) => (100 * ns) / sum('wall');
  return {total: percent(sum('renderer') + sum('gpu')), renderer: percent(sum('renderer')),
          gpu: percent(sum('gpu'))};
}
const split = (cpu) => `renderer ${cpu.renderer.toFixed(2)} % + GPU ${cpu.gpu.toFixed(2)} %`;

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const median = (values) => percentile(values, 50);

// ---- The runs ----

// A seed whose first seconds of riding straight down scroll without a crash (the native runner
// tells), so the scrolling run measures scrolling.
function scrollingSeed(untilMs) {
  for (let seed = 1; seed < 200; ++seed) {
    const trace = nativeRun(`seed ${seed}\nuntil ${untilMs}\n`).trace;
    if (trace.every((line) => line.Crashes === '00')) return seed;
  }
  return 1;
}

async function main() {
  const game = await serve(env.site);
  const floor = await serve(here);
  const server = await chromium.launchServer({executablePath: env.chromium});
  const browser = await chromium.connect(server.wsEndpoint());
  const rootPid = server.process().pid;
  const rows = [];
  const open = async (url) => {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    await page.goto(url);
    return {context, page};
  };
  // The game's page with its run started, as a player starts it.
  const openRun = async (url) => {
    const run = await open(url);
    await run.page.waitForFunction(() => !document.getElementById('start')?.hidden);
    await startRun(run.page);
    return run;
  };
  // One first visit (a fresh context: nothing cached, no service worker yet): the first frame's
  // time from navigation start, read by `read` in the page, and the page's other marks.
  const firstVisit = async (url, read, marks = () => ({})) => {
    const {context, page} = await open(url);
    await page.waitForFunction(read);
    const visit = {ms: await page.evaluate(read), marks: await page.evaluate(marks)};
    return {...visit, page, close: () => context.close()};
  };
  // Where a first frame of the game comes from, in ms from navigation start: the page's response,
  // the script and the wasm loaded (resource timing), the wasm compiled and instantiated
  // (index.html's marks), the first frame (the probe).
  const gameMarks = () => {
    const at = {};
    const nav = performance.getEntriesByType('navigation')[0];
    at.page = nav.responseEnd;
    for (const entry of performance.getEntriesByType('resource')) {
      const name = entry.name.split('/').pop();
      if (name === 'zolvar.js' || name === 'zolvar.wasm') at[name] = entry.responseEnd;
    }
    for (const mark of performance.getEntriesByType('mark')) at[mark.name.replace('zolvar: ', '')] = mark.startTime;
    return at;
  };
  const readGameFirstFrame = () => {
    const ms = typeof Module !== 'undefined' && Module._zolvar_probe_first_frame_ms ?
        Module._zolvar_probe_first_frame_ms() : -1;
    return ms > 0 ? ms : 0;
  };

  try {
    // Bytes and the first frame.
    progress(`first frame, ${kLoads} first visits each of the game and the floor`);
    const gameMs = [], floorMs = [], steps = [], startMs = [];
    let bytes = 0;
    for (let i = 0; i < kLoads; ++i) {
      const sentBefore = game.bytesSent();
      const visit = await firstVisit(game.url, readGameFirstFrame, gameMarks);
      gameMs.push(visit.ms);
      steps.push({...visit.marks, frame: visit.ms});
      // The first frame waits under the start card; a player reads it, then presses a key. From
      // the key's event (when the browser received it) to the run's first update on the canvas.
      await visit.page.waitForFunction(() => !document.getElementById('start').hidden);
      await sleep(500);
      await visit.page.evaluate(() => {
        window.addEventListener('keydown', (event) => { window.startKeyMs = event.timeStamp; },
                                {capture: true, once: true});
      });
      await visit.page.keyboard.press('Enter');
      await visit.page.waitForFunction(() => Module._zolvar_probe_first_run_frame_ms() > 0);
      startMs.push(await visit.page.evaluate(() => ({
        frame: Module._zolvar_probe_first_run_frame_ms() - window.startKeyMs,
        run: Module._zolvar_probe_run_start_ms() - window.startKeyMs,
      })));
      // Everything a first visit fetches: the page, then the service worker's own fetches once
      // it has kept the site (its install ends before it controls the page).
      if (i === 0) {
        await visit.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        await sleep(500);  // the manifest and the icon, which the browser fetches when it likes
        bytes = game.bytesSent() - sentBefore;
      }
      await visit.close();
      const floorVisit = await firstVisit(floor.url + 'floor.html', () => window.floor.firstFrameMs > 0 && window.floor.firstFrameMs);
      floorMs.push(floorVisit.ms);
      await floorVisit.close();
    }
    const files = readdirSync(env.site).map((name) =>
        `${name} ${(gzipSync(readFileSync(join(env.site, name)), {level: 9}).length / 1024).toFixed(1)} KB`);
    rows.push(['6', 'page: bytes of a first visit, gzipped', `${(bytes / 1024).toFixed(1)} KB`, '', '',
               '<= 64 KB', bytes <= 64 * 1024 ? 'pass' : 'MISS',
               'everything the first visit loaded from a gzip server that answers 304 to what the browser ' +
               `holds, the service worker's install included; the files: ${files.join(', ')}`]);
    const gameFirst = median(gameMs), floorFirst = median(floorMs);
    const step = (name) => median(steps.map((at) => at[name] ?? NaN)).toFixed(1);
    rows.push(['6', 'page: navigation start -> first frame, median', `${gameFirst.toFixed(1)} ms`,
               `${floorFirst.toFixed(1)} ms`, ratio(gameFirst, floorFirst), "<= 1.5x the floor's",
               gameFirst <= 1.5 * floorFirst ? 'pass' : 'MISS',
               `max ${Math.max(...gameMs).toFixed(1)} ms (floor ${Math.max(...floorMs).toFixed(1)} ms), ` +
               `${kLoads} first visits on 127.0.0.1, the game's first frame under its start card; ` +
               "floor: a bare canvas page's first putImageData of one filled frame, put at once; " +
               `the game's medians: page loaded ${step('page')}, zolvar.js ${step('zolvar.js')}, ` +
               `zolvar.wasm ${step('zolvar.wasm')}, compiled ${step('wasm compiled')}, ` +
               `instantiated ${step('wasm instantiated')}, first frame ${step('frame')} ms`]);
    // The run's first moving frame comes with the first world tick, due one MoveTimer period
    // after the start: that is the reference, and the page may add a tick's usual lateness.
    const keyToFrame = median(startMs.map((start) => start.frame));
    const keyToRun = median(startMs.map((start) => start.run));
    rows.push(['6', 'page: start key -> first moving frame, median', `${keyToFrame.toFixed(1)} ms`,
               `${kMoveTimerMs} ms`, ratio(keyToFrame, kMoveTimerMs), '<= 50 ms + 6 ms',
               keyToFrame <= kMoveTimerMs + 6 ? 'pass' : 'MISS',
               `max ${Math.max(...startMs.map((start) => start.frame)).toFixed(1)} ms, the same ${kLoads} ` +
               "visits, Enter pressed 0.5 s after the first frame: from the key's event to the run's " +
               `first canvas update; the run started ${keyToRun.toFixed(2)} ms after the key (median); ` +
               "reference: the first world tick's deadline, one MoveTimer period after the start"]);

    // CPU of a floor page and of the game scrolling, then the game standing still.
    // Taking turns, so that a change in the machine's load falls on both alike.
    const seed = scrollingSeed(kSettleMs + (seconds / kRounds) * 1000 + 2000);
    progress(`CPU: two floor pages and the game scrolling (seed ${seed}) in turns, ${seconds} s each`);
    const floorUsed = [], desynchronizedUsed = [], scrollUsed = [], lateness = [], floorLateness = [];
    let frames = 0;
    // The floor's turn: its CPU into `used`, its timeouts' lateness into floorLateness.
    const floorTurn = async (query, used) => {
      const run = await open(floor.url + 'floor.html' + query);
      await sleep(kSettleMs);
      const from = await run.page.evaluate(() => window.floor.latenessUs.length);
      used.push(await cpuUsed(rootPid, () => sleep((seconds / kRounds) * 1000)));
      floorLateness.push(...await run.page.evaluate((start) => window.floor.latenessUs.slice(start), from));
      await run.context.close();
    };
    for (let round = 0; round < kRounds; ++round) {
      await floorTurn('', floorUsed);
      await floorTurn('?desynchronized=1', desynchronizedUsed);
      const run = await openRun(`${game.url}?seed=${seed}`);
      await sleep(kSettleMs);
      const settled = await probe(run.page);
      scrollUsed.push(await cpuUsed(rootPid, () => sleep((seconds / kRounds) * 1000)));
      const scrolled = await probe(run.page);
      await run.context.close();
      lateness.push(...scrolled.moveLatenessUs.slice(settled.moveLatenessUs.length).filter((us) => us !== null));
      frames += scrolled.frames - settled.frames;
    }
    const floorCpu = cpuPercent(floorUsed), scrollCpu = cpuPercent(scrollUsed);
    const desynchronizedCpu = cpuPercent(desynchronizedUsed);
    const floorPct = floorCpu.total, scrollPct = scrollCpu.total;
    rows.push(['6', 'page: renderer + GPU CPU, scrolling (SDown)', `${scrollPct.toFixed(2)} %`,
               `${floorPct.toFixed(2)} %`, ratio(scrollPct, floorPct), "<= the floor's",
               scrollPct <= floorPct ? 'pass' : 'MISS',
               `${split(scrollCpu)} (floor ${split(floorCpu)}); ` +
               `${frames} canvas updates in ${seconds} s, no crash (seed ${seed}); ` +
               'floor: a bare page putting a 1024x768 canvas at 20 Hz, same Chromium, same ' +
               `canvas attributes, ${kRounds} turns each; ` +
               'what the page gives up by not asking for a desynchronized canvas (which does not reach ' +
               `the screen on every compositing path): with one the floor takes ${desynchronizedCpu.total.toFixed(2)} %`]);

    progress(`CPU: the game standing still, ${seconds} s`);
    const run = await openRun(`${game.url}?seed=${seed}`);
    await sleep(500);
    // From straight down (after 200 ms), two steps left: across the slope, Speed 0 at the next
    // speed check.
    await run.page.keyboard.press('ArrowLeft');
    await run.page.keyboard.press('ArrowLeft');
    await sleep(kSettleMs);
    const stillBefore = await probe(run.page);
    const stillCpu = cpuPercent([await cpuUsed(rootPid, () => sleep(seconds * 1000))]);
    const stillPct = stillCpu.total;
    const stillAfter = await probe(run.page);
    rows.push(['6', 'page: renderer + GPU CPU, standing still (SXLeft)', `${stillPct.toFixed(2)} %`,
               `${floorPct.toFixed(2)} %`, ratio(stillPct, floorPct), '< 2 % of a core',
               stillPct < 2 ? 'pass' : 'MISS',
               `${split(stillCpu)}; ` +
               `${stillAfter.frames - stillBefore.frames} canvas updates in ${seconds} s, ` +
               `${stillAfter.moveTicks - stillBefore.moveTicks} MoveTimer ticks`]);

    const p50 = percentile(lateness, 50) / 1000, p99 = percentile(lateness, 99) / 1000;
    const floorP50 = percentile(floorLateness, 50) / 1000, floorP99 = percentile(floorLateness, 99) / 1000;
    rows.push(['6', 'page: MoveTimer lateness p50 / p99 / max',
               `${p50.toFixed(3)} / ${p99.toFixed(3)} / ${(Math.max(...lateness) / 1000).toFixed(3)} ms`,
               `${floorP50.toFixed(3)} / ${floorP99.toFixed(3)} ms`, ratio(p99, floorP99), 'p99 < 6 ms',
               p99 < 6 ? 'pass' : 'MISS',
               `${lateness.length} ticks while scrolling; woken minus due; ` +
               "reference: the floor page's setTimeout on its own 50 ms grid"]);

    // The page's thread held for 3 s, as a throttled hidden tab or a sleeping laptop holds its
    // timeouts: when it comes back, one late tick runs, and the ticks it overran are dropped.
    progress('the page held for 3 s');
    const heldBefore = await probe(run.page);
    await run.page.evaluate(() => {
      const endMs = performance.now() + 3000;
      while (performance.now() < endMs) {}
    });
    await sleep(1000);
    const heldAfter = await probe(run.page);
    await run.context.close();
    const lateTicks = heldAfter.moveLatenessUs.slice(heldBefore.moveLatenessUs.length)
        .filter((us) => us > 50000);
    const dropped = heldAfter.droppedTicks - heldBefore.droppedTicks;
    rows.push(['6', 'page: late MoveTimer ticks after the page was held 3 s', `${lateTicks.length}`, '', '',
               'one, no burst', lateTicks.length === 1 ? 'pass' : 'MISS',
               `ticks more than a period late after it came back (${lateTicks.map((us) => (us / 1000).toFixed(0) + ' ms').join(', ')}); ` +
               `${dropped} ticks of the five timers dropped`]);
  } finally {
    await browser.close();
    await server.close();
    await game.close();
    await floor.close();
  }
  printTable(rows);
  process.exit(rows.some((row) => row[6] === 'MISS') ? 1 : 0);
}

function ratio(value, reference) {
  if (!Number.isFinite(value) || !Number.isFinite(reference)) return 'n/a';
  if (reference === 0) return value === 0 ? '1x' : '(floor 0)';
  const r = value / reference;
  return r < 0.1 ? `1/${Math.round(1 / r)}` : `${r.toFixed(2)}x`;
}

function printTable(rows) {
  const header = ['#', 'figure', 'zolvar', 'reference', 'ratio', 'target', 'result', 'notes'];
  const widths = header.map((cell, i) => Math.max(cell.length, ...rows.map((row) => row[i].length)));
  const line = (cells) => '| ' + cells.map((cell, i) => cell.padEnd(widths[i])).join(' | ') + ' |';
  console.log(line(header));
  console.log(line(widths.map((width) => '-'.repeat(width))));
  for (const row of rows) console.log(line(row));
}

await main();
