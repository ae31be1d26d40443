// live.test.mjs -- live play of the page in headless Chromium, on the browser's own clock and
// timeouts, recorded by the page itself (index.html?record) and replayed by the native runner:
// taps, bursts, held keys with auto-repeat, pauses, every core busy for a stretch, a throttled
// tab, the page's thread held by a busy loop twice, then Quit. The replay must print the page's
// trace byte for byte, and the world ticks the stalls overran must be dropped, not made up. On a
// failure both traces and the recording are kept and the first differing pair of lines printed.
// A page too narrow for the game records its message and its end at start-up the same way, and a
// recording that reaches its limit stops where it still replays whole.
// Without ?record the page has no recorder at all.
//
// Run by ctest (tests/web/CMakeLists.txt) as node --test, with the environment of lib.mjs.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {cpus, tmpdir} from 'node:os';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {env, kQuitButtonCentre, openGame, startBrowser} from './lib.mjs';

const kStallMs = 300;
const kMoveTimerMs = 50;

let session;
const load = [];
before(async () => { session = await startBrowser(); });
after(async () => {
  await stopLoad();
  await session.close();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every core busy for `seconds`: stress-ng's CPU workers, or plain busy loops without it.
function startLoad(seconds) {
  const stressNg = spawnSync('sh', ['-c', 'command -v stress-ng'], {stdio: 'ignore'}).status === 0;
  const workers = stressNg ?
      [['stress-ng', ['--cpu', String(cpus().length), '--timeout', `${seconds}s`, '--quiet']]] :
      cpus().map(() => ['timeout', [String(seconds), 'sh', '-c', 'while :; do :; done']]);
  for (const [program, args] of workers) {
    const child = spawn(program, args, {stdio: 'ignore'});
    load.push(new Promise((resolve) => {
      child.on('exit', resolve);
      child.on('error', resolve);
    }));
    load[load.length - 1].child = child;
  }
}

async function stopLoad() {
  for (const done of load) done.child.kill('SIGTERM');
  await Promise.all(load.splice(0));
}

// COUNT presses cycling through the steering keys, DELAY_MS apart.
async function taps(page, count, delayMs) {
  const cycle = ['ArrowLeft', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowDown', 'ArrowRight',
                 'ArrowRight', 'ArrowLeft', 'Space'];
  for (let i = 0; i < count; ++i) {
    await page.keyboard.press(cycle[i % cycle.length]);
    if (delayMs) await sleep(delayMs);
  }
}

// A key held for `ms`: it repeats every 33 ms after a first wait of 250 ms, as a desktop's
// keyboard does (every keydown after the first comes with repeat set).
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(250);
  for (let heldMs = 250; heldMs < ms; heldMs += 33) {
    await page.keyboard.down(key);
    await sleep(33);
  }
  await page.keyboard.up(key);
}

// The page's one thread held for `ms` by a busy loop: no timeout or input runs meanwhile.
async function stall(page, ms) {
  await page.evaluate((stallMs) => {
    const end = performance.now() + stallMs;
    while (performance.now() < end) { /* held */ }
  }, ms);
}

// The largest step of the trace's t from one MoveTimer tick to the next, in ms.
function largestWorldTickGap(trace) {
  let last = null, gap = 0;
  for (const line of trace.split('\n')) {
    const tick = /^\{"t":(\d+),"event":"MoveTimer"/.exec(line);
    if (!tick) continue;
    const t = Number(tick[1]);
    if (last !== null) gap = Math.max(gap, t - last);
    last = t;
  }
  return gap;
}

// The first pair of lines that differ, numbered; "(none)" for a line one side lacks.
function firstDifference(live, replayed) {
  const a = live.split('\n'), b = replayed.split('\n');
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) ++i;
  return `first difference, line ${i + 1}:\n  live:   ${a[i] ?? '(none)'}\n  replay: ${b[i] ?? '(none)'}`;
}

test('a page not asked to record has no recorder', async () => {
  const {page, context} = await openGame(session.browser, session.server.url, {clock: 'real'});
  assert.equal(await page.evaluate(() => typeof Module.zolvarRecording), 'undefined');
  await context.close();
});

// The native runner's replay of the recording must print the page's trace byte for byte; then
// check(kept) looks further. On any failure the traces and the recording stay, named in kept.
function expectReplayed(recording, check = () => {}) {
  const dir = mkdtempSync(join(tmpdir(), 'zolvar-web-live-'));
  const scenario = join(dir, 'recording.txt');
  writeFileSync(join(dir, 'live.trace'), recording.trace);
  writeFileSync(scenario, recording.scenario);
  const replay = spawnSync(env.replay, [scenario], {encoding: 'utf8', maxBuffer: 1 << 30});
  writeFileSync(join(dir, 'replay.trace'), replay.stdout);
  const kept = `kept: ${dir}/live.trace ${dir}/replay.trace ${dir}/recording.txt`;
  assert.equal(replay.status, 0, `the replay runner refused the recording: ${replay.stderr}\n${kept}`);
  assert.ok(recording.trace === replay.stdout,
            `the replay of the recording does not print the live trace\n` +
            `${firstDifference(recording.trace, replay.stdout)}\n${kept}`);
  check(kept);
  rmSync(dir, {recursive: true, force: true});
}

test('a narrow page records its message and its end at start-up', async () => {
  const {page, context} = await openGame(session.browser, session.server.url,
                                         {width: 800, clock: 'real', query: 'record'});
  const recording = await page.evaluate(() => Module.zolvarRecording());
  await context.close();
  expectReplayed(recording, (kept) => {
    assert.match(recording.scenario, /^screen 800$/m, kept);
    assert.match(recording.trace, /^\{"t":0,"event":"Form_Load".*"message":".*"ended":true\}\n$/, kept);
  });
});

test('a live session of the page replays through the native runner to the same trace', async () => {
  const {page, context, errors} = await openGame(session.browser, session.server.url,
                                                 {clock: 'real', query: 'record'});
  await page.mouse.move(500, 400);

  await taps(page, 40, 110);                    // steady taps
  for (let i = 0; i < 3; ++i) {                 // bursts with pauses between them
    await taps(page, 7, 0);
    await sleep(800);
  }
  await hold(page, 'ArrowLeft', 1500);          // held keys that repeat
  await sleep(600);
  await hold(page, 'ArrowRight', 1200);
  await sleep(800);

  startLoad(10);                                // every core busy while play goes on
  await taps(page, 30, 120);
  await stall(page, kStallMs);
  await taps(page, 30, 130);
  await stopLoad();

  // A throttled tab: the browser runs the page's work six times slower.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 6});
  await taps(page, 20, 100);
  await hold(page, 'ArrowDown', 800);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});

  await sleep(1500);                            // a pause on an idle machine, then a stall in it
  await stall(page, kStallMs);
  await taps(page, 40, 90);
  for (let i = 0; i < 2; ++i) {
    await taps(page, 9, 0);
    await sleep(1000);
  }
  await page.mouse.click(kQuitButtonCentre.x, kQuitButtonCentre.y);
  await page.waitForFunction(() => !document.getElementById('ended').hidden);

  const recording = await page.evaluate(() => Module.zolvarRecording());
  await context.close();
  assert.deepEqual(errors, []);
  assert.equal(recording.stopped, undefined, 'a minute of play stopped the recording');

  let drops = 0, gap = 0;
  expectReplayed(recording, (kept) => {
    assert.match(recording.trace, /"event":"Click".*"ended":true}\n$/, `no Quit in the trace\n${kept}`);
    drops = (recording.scenario.match(/ drop /g) || []).length;
    assert.ok(drops >= 2, `only ${drops} drops recorded; the two stalls should give two or more\n${kept}`);
    gap = largestWorldTickGap(recording.trace);
    assert.ok(gap >= kStallMs - kMoveTimerMs,
              `the world ticks stand at most ${gap} ms apart: the stalls' ticks were made up, not dropped\n${kept}`);
  });
  const lines = recording.trace.split('\n').length - 1;
  const keys = (recording.scenario.match(/ key /g) || []).length;
  console.log(`web live test: ${lines} trace lines, ${keys} keys, ${drops} drops, world ticks up to ${gap} ms apart, identical`);
});

// Where a long session's recording reaches its limit (Module.zolvarRecordingLimitChars, lowered
// here) on a held clock: `at` ms into the run, the limit is set to `limit` characters (0: none
// left for the next callback, which is `then`); play goes on for `playMs`, a key every 700 ms.
const kLimits = [
  {what: 'on a tick', at: 2000, limit: 0, then: 'tick', playMs: 2800},
  {what: 'on a key', at: 2000, limit: 0, then: 'key', playMs: 2800},
  // About seven seconds of play.
  {what: 'by its size, part way through play', at: 0, limit: 150000, then: 'tick', playMs: 9800},
];

test('a recording that reaches its limit stops where it replays whole, and says so', async () => {
  for (const {what, at, limit, then, playMs} of kLimits) {
    const {page, context, errors} = await openGame(session.browser, session.server.url,
                                                   {seed: 11, query: 'record'});
    assert.equal(await page.evaluate(() => Module.zolvarRecordingLimitChars), 2 ** 27, what);
    const keys = ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowRight', 'Space', 'ArrowDown'];
    await page.clock.runFor(at);
    await page.evaluate((chars) => { Module.zolvarRecordingLimitChars = chars; }, limit);
    if (then === 'key') await page.keyboard.press('ArrowLeft');
    for (let i = 0; i < playMs / 700; ++i) {
      await page.clock.runFor(700);
      await page.keyboard.press(keys[i % keys.length]);
    }
    const recording = await page.evaluate(() => Module.zolvarRecording());
    await page.clock.runFor(1000);
    const later = await page.evaluate(() => Module.zolvarRecording());
    const ticks = await page.evaluate(() => Module._zolvar_probe_move_ticks());
    await context.close();
    assert.deepEqual(errors, [], what);
    expectReplayed(recording, (kept) => {
      assert.match(recording.stopped ?? '', /^The recording stopped at its limit of \d+ characters, at until \d+/,
                   `${what}\n${kept}`);
      assert.deepEqual(later, recording, `${what}: the recording went on after it stopped`);
      const lines = recording.trace.split('\n').length - 1;
      const recordedTicks = (recording.trace.match(/"event":"MoveTimer"/g) || []).length;
      assert.ok(ticks > recordedTicks + 20, `${what}: ${ticks} ticks played, ${recordedTicks} recorded`);
      if (limit === 0) {
        // The one callback after the limit is in it, and nothing after: a key at once, or the
        // next tick, at most one MoveTimer interval later.
        const last = JSON.parse(recording.trace.split('\n').at(-2));
        assert.equal(last.event === 'KeyDown', then === 'key', `${what}: ${last.event}\n${kept}`);
        assert.ok(last.t >= at && last.t <= at + 50, `${what}: the last line at ${last.t} ms\n${kept}`);
      } else {
        const chars = recording.trace.length + recording.scenario.length;
        assert.ok(chars >= limit && chars < limit + 5000, `${what}: ${chars} characters, ${lines} lines\n${kept}`);
      }
    });
  }
});
