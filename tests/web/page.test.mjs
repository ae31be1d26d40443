// page.test.mjs -- the game's web page in headless Chromium: it shows and plays what the native
// game shows and plays, takes its keys without stealing the browser's, and ends for good.
//
// Run by ctest (tests/web/CMakeLists.txt) as node --test, with the environment of lib.mjs.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../tools/serve/serve.mjs';
import {canvasRgba, colourAt, env, frameDifference, kBarBackground, kQuitButtonCentre,
        kSwatchCentre, nativeRun, nativeRunStatus, openGame, probe, startBrowser, startRun,
        waitForStart} from './lib.mjs';

const kSource = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// What the service worker keeps, as platform/web/CMakeLists.txt lists it.
const kSiteFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'zolvar.js', 'zolvar.wasm'];

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

const open = (options) => openGame(session.browser, session.server.url, options);

// Plays `steps` ({at: ms, key: 'ArrowLeft'}; {at: ms, hold: 'ArrowLeft', presses: n}, a key held
// down until it has auto-repeated to n presses; or {at: ms, check: true}) on a held clock in the
// page and, for every check, compares the whole canvas with the native runner's frame of the
// same scenario stopped there. Returns the native trace of the last check.
async function playAlongside(page, seed, steps) {
  // Playwright's keypad is one with Num Lock off: Numpad4 is code "Numpad4" with key
  // "ArrowLeft", and Shift gives the digit (key "4"), as on the desktop.
  const keyCodes = {ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Space: 32,
                    Numpad4: 37, Numpad6: 39, Numpad2: 40, 'Shift+Numpad4': 100};
  let nowMs = 0;
  let scenario = `seed ${seed}\n`;
  let trace = [];
  for (const step of steps) {
    if (step.at > nowMs) {
      await page.clock.runFor(step.at - nowMs);
      nowMs = step.at;
    }
    if (step.key) {
      await page.keyboard.press(step.key);
      scenario += `at ${step.at} key ${keyCodes[step.key]}\n`;
    }
    if (step.hold) {
      // Every keydown after the first comes with repeat set, as a held key's do.
      for (let i = 0; i < step.presses; ++i) {
        await page.keyboard.down(step.hold);
        scenario += `at ${step.at} key ${keyCodes[step.hold]}\n`;
      }
      await page.keyboard.up(step.hold);
    }
    if (step.check) {
      const native = nativeRun(scenario + `until ${step.at}\n`);
      const difference = frameDifference(await canvasRgba(page), native.frame);
      assert.equal(difference, null, `at ${step.at} ms, after ${JSON.stringify(steps.filter((s) => !s.check && s.at <= step.at))}`);
      trace = native.trace;
    }
  }
  return trace;
}

test('the first frame is the native frame at time 0, pixel for pixel', async () => {
  const {page, context, errors} = await open({seed: 1, start: false});
  const native = nativeRun('until 0\n');
  assert.equal(frameDifference(await canvasRgba(page), native.frame), null);
  const counted = await probe(page);
  assert.equal(counted.frames, 1);
  assert.equal(counted.moveTicks, 0, 'a held clock runs no tick');
  assert.deepEqual(errors, []);
  await context.close();
});

// The player's word at the start card, each way; the key or click that gives it reaches no
// handler of the game (a click where Quit is drawn does not quit; the recording has no key for
// it, nor for the repeats of a start key held past the moment the rider could turn).
const kStarts = [
  {what: 'Enter', key: 'Enter'},
  {what: 'Left', key: 'ArrowLeft'},
  {what: 'Left held, repeating', hold: 'ArrowLeft', presses: 5},
  {what: 'a click on the card', click: 'card'},
  {what: 'a click where Quit is drawn', click: kQuitButtonCentre},
];

test('the first frame waits under the start card until a key or a click starts the run', async () => {
  const atStart = nativeRun('seed 7\nuntil 0\n').frame;
  // The run's clock counts from the start; Right turns the rider at once after it.
  const turned = nativeRun('seed 7\nat 1000 key 39\nuntil 1000\n').frame;
  for (const way of kStarts) {
    const {page, context, errors} = await open({seed: 7, start: false, query: 'record'});
    const card = await page.evaluate(() => {
      const box = document.querySelector('#start > div').getBoundingClientRect();
      return {left: box.left, top: box.top, right: box.right, bottom: box.bottom};
    });
    // Over the course, below the bar and the rider.
    assert.ok(card.left >= 0 && card.right <= 1024 && card.top >= 320 && card.bottom <= 768,
              JSON.stringify(card));
    assert.match(await page.textContent('#start'), /Press a key or click to start/);
    // Keys that are the browser's or move through the page do not start it.
    for (const key of ['Tab', 'Shift', 'Control+ArrowDown', 'Alt+ArrowLeft', 'F1']) {
      await page.keyboard.press(key);
    }
    await page.clock.runFor(5000);
    assert.equal(await page.isVisible('#start'), true, `${way.what}: the card after 5 s`);
    const waited = await probe(page);
    assert.deepEqual([waited.frames, waited.moveTicks], [1, 0], `${way.what}: a frame, no tick`);
    assert.equal(frameDifference(await canvasRgba(page), atStart), null, way.what);

    let heldMs = 0;
    if (way.hold) {
      for (let i = 0; i < way.presses; ++i) await page.keyboard.down(way.hold);
      heldMs = 500;
      await page.clock.runFor(heldMs);
      for (let i = 0; i < way.presses; ++i) await page.keyboard.down(way.hold);
      await page.keyboard.up(way.hold);
    } else if (way.click) {
      const at = way.click === 'card' ?
          {x: (card.left + card.right) / 2, y: (card.top + card.bottom) / 2} : way.click;
      await page.mouse.click(at.x, at.y);
    } else {
      await page.keyboard.press(way.key);
    }
    if (!way.hold) await page.waitForFunction(() => document.getElementById('start').hidden);
    assert.equal(await page.isHidden('#start'), true, way.what);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', way.what);
    await page.clock.runFor(1000 - heldMs);
    await page.keyboard.press('ArrowRight');
    assert.equal(frameDifference(await canvasRgba(page), turned), null, way.what);
    assert.equal(await page.isHidden('#ended'), true, way.what);
    const {scenario} = await page.evaluate(() => Module.zolvarRecording());
    assert.deepEqual(scenario.match(/^at \d+ (key|click).*$/gm), ['at 1000 key 39'], way.what);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('Play again after Quit brings back the start card, and the run waits for the word again', async () => {
  const {page, context} = await open({clock: 'real'});
  await page.mouse.click(kQuitButtonCentre.x, kQuitButtonCentre.y);
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  await page.click('#again');
  await page.waitForFunction(() => typeof Module === 'object' && !document.getElementById('start').hidden);
  await page.waitForTimeout(1500);
  const waited = await probe(page);
  assert.deepEqual([waited.frames, waited.moveTicks], [1, 0]);
  await startRun(page, {key: 'Space'});
  await page.waitForFunction(() => Module._zolvar_probe_move_ticks() >= 3);
  await context.close();
});

test('while the keys go elsewhere during a run the game says so over itself, and the run goes on', async () => {
  const {page, context} = await open({clock: 'real', start: false});
  // Another frame beside the game takes the keys when clicked, as another window would.
  await page.evaluate(() => {
    const frame = document.createElement('iframe');
    frame.style.cssText = 'position: fixed; left: 1100px; top: 450px; width: 150px; height: 100px; z-index: 1';
    document.body.appendChild(frame);
  });
  const elsewhere = {x: 1175, y: 500};
  // Before the start the card says what to do.
  await page.mouse.click(elsewhere.x, elsewhere.y);
  await page.waitForTimeout(200);
  assert.equal(await page.isHidden('#away'), true, 'before the start');
  await startRun(page, {click: {x: 500, y: 450}});
  assert.equal(await page.isHidden('#away'), true, 'at the start');
  await page.mouse.click(elsewhere.x, elsewhere.y);
  await page.waitForFunction(() => !document.getElementById('away').hidden);
  assert.match(await page.textContent('#away'), /click the game to steer again/);
  const away = await probe(page);
  await page.waitForTimeout(500);
  assert.ok((await probe(page)).moveTicks >= away.moveTicks + 5, 'the run goes on');
  // A click on the game gives it the keys back.
  await page.mouse.click(500, 450);
  await page.waitForFunction(() => document.getElementById('away').hidden);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await context.close();
});

test('the score bar is yellow and the swatch turns from red to blue when the first red gate is judged', async () => {
  const {page, context} = await open({seed: 3});
  let rgba = await canvasRgba(page);
  assert.equal(colourAt(rgba, kBarBackground.x, kBarBackground.y), 0xFFFF00);
  assert.equal(colourAt(rgba, kSwatchCentre.x, kSwatchCentre.y), 0xFF0000);
  // The native run says when the swatch turns; the page must show it at that very tick.
  const trace = nativeRun('seed 3\nuntil 8000\n').trace;
  const turned = trace.find((line) => line.NextGate === '#0000FF');
  assert.ok(turned, 'the first red gate is judged within 8 s');
  await page.clock.runFor(turned.t - 1);
  rgba = await canvasRgba(page);
  assert.equal(colourAt(rgba, kSwatchCentre.x, kSwatchCentre.y), 0xFF0000, `red until ${turned.t} ms`);
  await page.clock.runFor(1);
  rgba = await canvasRgba(page);
  assert.equal(colourAt(rgba, kSwatchCentre.x, kSwatchCentre.y), 0x0000FF, `blue from ${turned.t} ms`);
  assert.equal(colourAt(rgba, kBarBackground.x, kBarBackground.y), 0xFFFF00);
  await context.close();
});

test('the arrow keys turn the rider and the course moves as in the native game', async () => {
  const {page, context, errors} = await open({seed: 7});
  // Start-up faces left and ignores keys for 200 ms; then turns, a tuck, and the course moving
  // under them (random scenery included: the page draws the runner's values for the same seed).
  await playAlongside(page, 7, [
    {at: 100, key: 'ArrowRight'}, {at: 100, check: true},
    {at: 300, key: 'ArrowLeft'}, {at: 300, check: true},
    {at: 650, key: 'ArrowRight'}, {at: 650, key: 'ArrowRight'}, {at: 700, check: true},
    {at: 900, key: 'ArrowDown'}, {at: 950, key: 'ArrowDown'}, {at: 1000, key: 'ArrowDown'},
    {at: 1000, check: true},
    {at: 2500, check: true},
    {at: 2600, key: 'ArrowLeft'}, {at: 2600, key: 'ArrowLeft'}, {at: 4000, check: true},
    // Held Right: each auto-repeat turns one step more, across the slope to the right.
    {at: 4100, hold: 'ArrowRight', presses: 4}, {at: 4100, check: true}, {at: 5000, check: true},
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the keypad turns the rider as the arrow keys do with Num Lock off, and its digits do not', async () => {
  const {page, context, errors} = await open({seed: 7});
  await playAlongside(page, 7, [
    {at: 300, key: 'Numpad4'}, {at: 300, check: true},
    {at: 650, key: 'Numpad6'}, {at: 650, key: 'Numpad6'}, {at: 700, check: true},
    {at: 900, key: 'Numpad2'}, {at: 1000, check: true},
    {at: 1100, key: 'Shift+Numpad4'}, {at: 1200, check: true},
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the course moves without input on the real clock', async () => {
  const {page, context} = await open({clock: 'real'});
  const first = await canvasRgba(page);
  await page.waitForTimeout(600);
  const later = await canvasRgba(page);
  assert.notDeepEqual(later, first);
  const counted = await probe(page);
  assert.ok(counted.moveTicks >= 5, `${counted.moveTicks} MoveTimer ticks in 600 ms`);
  await context.close();
});

test('arrows and Space do not scroll the page; browser shortcuts are left to the browser', async () => {
  // 600 px high: the 768 px canvas makes the page scrollable.
  const {page, context} = await open({height: 600});
  await page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener('keydown', (event) =>
        window.seenKeys.push([event.code, event.defaultPrevented, event.ctrlKey || event.altKey]));
  });
  for (const key of ['ArrowDown', 'Space', 'PageDown', 'End', 'ArrowUp', 'ArrowRight', 'Home']) {
    await page.keyboard.press(key);
  }
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  for (const key of ['F5', 'Control+KeyL', 'Alt+ArrowLeft', 'Control+ArrowDown', 'Tab', 'KeyA']) {
    await page.keyboard.press(key);
  }
  const seen = await page.evaluate(() => window.seenKeys);
  const prevented = seen.filter(([, prevented]) => prevented).map(([code]) => code);
  assert.deepEqual(prevented, ['ArrowDown', 'Space', 'PageDown', 'End', 'ArrowUp', 'ArrowRight', 'Home']);
  await context.close();
});

test('Quit ends the game: the page says so and draws no frame after it', async () => {
  const {page, context} = await open({clock: 'real'});
  await page.waitForTimeout(200);
  await page.mouse.click(kQuitButtonCentre.x, kQuitButtonCentre.y);
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  const frames = (await probe(page)).frames;
  const last = await canvasRgba(page);
  await page.keyboard.press('ArrowLeft');
  await page.waitForTimeout(500);
  assert.equal((await probe(page)).frames, frames);
  assert.deepEqual(await canvasRgba(page), last);
  assert.match(await page.textContent('#ended'), /The game has ended\./);
  await context.close();
});

test('a press on Quit released elsewhere clicks nothing', async () => {
  const {page, context} = await open({clock: 'real'});
  await page.mouse.move(kQuitButtonCentre.x, kQuitButtonCentre.y);
  await page.mouse.down();
  await page.mouse.move(500, 400);
  await page.mouse.up();
  await page.waitForTimeout(200);
  assert.equal(await page.isHidden('#ended'), true);
  await context.close();
});

test('an 800-px-wide page shows the message and no game, and ends when it is closed', async () => {
  for (const closeWith of ['Enter', 'Escape', 'click']) {
    const {page, context} = await open({width: 800});
    assert.equal(await page.evaluate(() => document.getElementById('message').open), true);
    assert.equal(await page.textContent('#message-text'), 'Please Set Your Screen Resolution to 1024 by 768');
    assert.equal(await page.isHidden('#canvas'), true);
    assert.equal(await page.isHidden('#ended'), true, 'the note waits for the message');
    if (closeWith === 'click') {
      await page.click('#message-ok');
    } else {
      await page.keyboard.press(closeWith);
    }
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    assert.equal(await page.evaluate(() => document.getElementById('message').open), false);
    assert.equal((await probe(page)).frames, 0, closeWith);
    await context.close();
  }
});

test('a hidden tab that comes back runs one late tick, not a burst', async () => {
  const {page, context} = await open({seed: 5});
  await page.clock.runFor(1000);
  const before = await probe(page);
  // Like a tab throttled or asleep for 5 s: the timeouts due meanwhile fire at most once.
  await page.clock.fastForward(5000);
  const after = await probe(page);
  assert.ok(after.moveTicks - before.moveTicks <= 2,
            `${after.moveTicks - before.moveTicks} MoveTimer ticks after coming back`);
  assert.ok(after.droppedTicks - before.droppedTicks >= 90, `${after.droppedTicks} ticks dropped`);
  // Then the game goes on at its usual pace.
  await page.clock.runFor(1000);
  const resumed = await probe(page);
  assert.ok(Math.abs(resumed.moveTicks - after.moveTicks - 20) <= 1, `${resumed.moveTicks - after.moveTicks} ticks in 1 s`);
  await context.close();
});

test('a key pressed out of habit after Quit does not start a new game', async () => {
  const {page, context} = await open({clock: 'real'});
  await page.evaluate(() => { window.sameDocument = true; });
  await page.mouse.click(kQuitButtonCentre.x, kQuitButtonCentre.y);
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  // Held: a first press and its auto-repeats, and its release.
  await page.keyboard.down('Enter');
  await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.up('Space');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was reloaded');
  assert.equal(await page.isHidden('#ended'), false);
  // The button itself still plays again.
  await page.click('#again');
  await page.waitForFunction(() => window.sameDocument === undefined && !document.getElementById('canvas').hidden);
  await context.close();
});

// The page's text around the game: what it is, the keys, the rules, and the notes for a view that
// is too narrow or too short, at several sizes of the view.
const kViews = [
  {width: 1600, height: 1000, beside: true},
  {width: 1280, height: 800, beside: true},
  {width: 1024, height: 768, beside: false},
  {width: 1100, height: 600, beside: false, cut: true},
  {width: 1400, height: 500, beside: true, cut: true},
];

test('the text is beside or below the game, never over it, and the game stays at 0,0 and 1024x768', async () => {
  for (const view of kViews) {
    const what = `${view.width}x${view.height}`;
    const {page, context} = await open({width: view.width, height: view.height});
    // The text shows once the first frame has been on the screen.
    await page.clock.runFor(100);
    const boxes = await page.evaluate(() => {
      const box = (id) => {
        const element = document.getElementById(id);
        if (element.hidden) return null;
        const r = element.getBoundingClientRect();
        return {x: r.x + scrollX, y: r.y + scrollY, width: r.width, height: r.height};
      };
      return {canvas: box('canvas'), about: box('about'), below: box('below')};
    });
    assert.deepEqual(boxes.canvas, {x: 0, y: 0, width: 1024, height: 768}, what);
    const about = boxes.about;
    assert.ok(view.beside ? about.x >= 1024 && about.y === 0 : about.y >= 768, `${what}: ${JSON.stringify(about)}`);
    assert.equal(boxes.below !== null, Boolean(view.cut), `${what}: the note that the game continues below`);
    if (boxes.below) assert.ok(boxes.below.x >= 1024, `${what}: ${JSON.stringify(boxes.below)}`);
    const text = await page.textContent('#about');
    for (const words of ['Zolvar', 'Left', 'Right', 'Down', 'Space', 'Quit', 'red', 'blue', 'Trees',
                         'Ramps', 'snowboard', 'more than seven gates', 'twenty']) {
      assert.ok(text.includes(words), `${what}: "${words}" on the page`);
    }
    // Scrolled to the bottom of the game, the note goes.
    if (view.cut) {
      await page.evaluate(() => window.scrollTo(0, 768));
      await page.waitForFunction(() => document.getElementById('below').hidden);
    }
    await context.close();
  }
});

test('a page too narrow for the game says to widen the window and reload, after the message', async () => {
  const {page, context} = await open({width: 800});
  assert.equal(await page.isHidden('#ended-widen'), true);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  assert.match(await page.textContent('#ended-widen'), /800 pixels wide.*Widen the window.*reload/);
  // The text reflows to the page's width.
  const about = await page.evaluate(() => document.getElementById('about').getBoundingClientRect().right);
  assert.ok(about <= 800, `the text reaches ${about} px`);
  await context.close();
});

// The page where the game cannot start: never blank, and the reason on it.
test('the page says why the game cannot start', async () => {
  const script = readFileSync(join(env.site, 'zolvar.js'), 'utf8');
  const javascript = (body) => ({status: 200, contentType: 'text/javascript', body});
  // What the script's rows say beside the reason: the file is not the game's whole script.
  const notTheScript = (reason) =>
      new RegExp(`zolvar\\.js, did not start the game: ${reason}.*cut short, empty, or another page`);
  const cases = [
    {what: 'opened from a file', url: 'file://' + resolve(env.site, 'index.html'),
     says: /opened from a file.*must be served.*\.\/web\.sh/},
    {what: 'the wasm missing', route: ['**/zolvar.wasm', {status: 404, body: 'not found'}],
     says: /zolvar\.wasm, did not load: the server answered 404 Not Found \(the file is not on the server\)/},
    // A host out of file descriptors, or failing otherwise: its fault, not a missing file.
    {what: 'the wasm refused by a failing server', route: ['**/zolvar.wasm', {status: 503, body: 'busy'}],
     says: /zolvar\.wasm, did not load: the server answered 503 Service Unavailable \(the server failed to send it/},
    {what: 'the script refused by a failing server', route: ['**/zolvar.js', {status: 500, body: 'oops'}],
     says: /zolvar\.js, did not load: the server answered 500 Internal Server Error \(the server failed to send it/},
    // A script the browser fetched and ran, or tried to: no error event of its own.
    {what: 'the script cut short', route: ['**/zolvar.js', javascript(script.slice(0, script.length >> 1))],
     says: notTheScript('Uncaught SyntaxError')},
    {what: 'the script empty', route: ['**/zolvar.js', javascript('')],
     says: notTheScript('it ran, but did not start the game')},
    {what: 'a host\'s page sent for the script',
     route: ['**/zolvar.js', {status: 200, contentType: 'text/html', body: '<!doctype html><title>Welcome</title>\n'}],
     says: notTheScript('Uncaught SyntaxError')},
    // A host that says nosniff: the browser refuses its page, or a script sent with no type.
    {what: 'a host\'s page sent for the script, nosniff',
     route: ['**/zolvar.js', {status: 200, body: '<!doctype html><title>Welcome</title>\n',
                              headers: {'Content-Type': 'text/html; charset=utf-8',
                                        'X-Content-Type-Options': 'nosniff'}}],
     says: /zolvar\.js, did not load: the server sent it as text\/html, not as a script \(another/},
    {what: 'the script sent with no type, nosniff',
     route: ['**/zolvar.js',
             {status: 200, body: script, headers: {'X-Content-Type-Options': 'nosniff'}}],
     says: /zolvar\.js, did not load: the server sent it with no type, not as a script/},
    // As a script cut at the end of a statement can: every import a function that does nothing.
    {what: 'a script that takes the wasm and never starts the game',
     route: ['**/zolvar.js', javascript('Module.instantiateWasm({a: new Proxy({}, ' +
                                        '{get: () => () => 0})}, () => {});\n')],
     says: notTheScript('it did not run the game\u2019s start-up')},
    {what: 'the wasm broken', route: ['**/zolvar.wasm', {status: 200, contentType: 'application/wasm', body: 'not wasm'}],
     says: /zolvar\.wasm, did not load: .*(magic|wasm|module)/i},
    {what: 'the wasm sent as another type', route: ['**/zolvar.wasm', {status: 200, contentType: 'text/plain', body: 'not wasm'}],
     says: /zolvar\.wasm, did not load: /},
    {what: 'the script missing', route: ['**/zolvar.js', {status: 404, body: 'not found'}],
     says: /zolvar\.js, did not load: the server answered 404/},
    {what: 'the server gone', route: ['**/zolvar.*', 'abort'], says: /did not load: /},
    // As in a browser built without it, or with it switched off.
    {what: 'no WebAssembly', init: () => { delete globalThis.WebAssembly; }, says: /does not run WebAssembly/},
  ];
  for (const {what, url, route, init, says} of cases) {
    const context = await session.browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    if (init) await page.addInitScript(init);
    if (route) {
      await page.route(route[0], (request) => route[1] === 'abort' ? request.abort() : request.fulfill(route[1]));
    }
    await page.goto(url || session.server.url);
    await page.waitForFunction(() => !document.getElementById('trouble').hidden);
    assert.match(await page.textContent('#trouble-text'), says, what);
    assert.equal(await page.isHidden('#canvas'), true, what);
    await context.close();
  }
});

// ?seed= takes what the replay runner's seed line takes, read the same way, and refuses the rest
// on the page. Each row is checked against the runner too.
const kSeeds = [
  {seed: '7', plays: true},
  {seed: '00000000000000000000000000000007', plays: true},  // longer than 31 characters
  {seed: '0000000000000000000000000000000000000007', plays: true},  // 40, the longest
  {seed: '18446744073709551615', plays: true},
  {seed: '00000000000000000000000000000000000000007', plays: false},  // 41
  {seed: '000000000000000000000000000000000abc', plays: false},
  {seed: 'abc', plays: false},
  {seed: '-1', plays: false},
  {seed: '+7', plays: false},
  {seed: '0x7', plays: false},
  {seed: '1e3', plays: false},
  {seed: '99999999999999999999', plays: false},
  {seed: '18446744073709551616', plays: false},
  {seed: '\u0667', plays: false},  // an Arabic-Indic seven
  {seed: '', plays: false},
  // The refusal quotes the value as given: what would not show, escaped, and nothing cut away.
  {seed: '5\0', plays: false, quoted: '5\\u0000'},
  {seed: '5\x7f', plays: false, quoted: '5\\u007F'},
  {seed: '\u202e7', plays: false, quoted: '\\u202E7'},  // a right-to-left override
  {seed: '5\\u0000', plays: false, quoted: '5\\\\u0000'},  // typed as it is
  {seed: '7'.repeat(100), plays: false, quoted: `${'7'.repeat(48)}\u2026 (100 characters)`},
];

test('the page reads ?seed= as the replay runner reads its seed line, and refuses what it refuses', async () => {
  // Scenery comes back at the bottom at a place of the random sequence: by then seeds differ.
  const kAtMs = 6000;
  assert.ok(!nativeRun(`seed 0\nuntil ${kAtMs}\n`).frame.rgb.equals(nativeRun(`seed 7\nuntil ${kAtMs}\n`).frame.rgb),
            `seeds 0 and 7 look alike at ${kAtMs} ms`);
  for (const {seed, plays, quoted} of kSeeds) {
    const runner = nativeRunStatus(`seed ${seed}\nuntil ${kAtMs}\n`);
    assert.equal(runner.status === 0, plays, `the runner on "seed ${seed}": ${runner.stderr}`);
    const {page, context} = await open({seed: encodeURIComponent(seed)});
    if (plays) {
      await page.clock.runFor(kAtMs);
      assert.equal(frameDifference(await canvasRgba(page), runner.frame), null, `seed=${seed}`);
    } else {
      assert.equal(await page.isHidden('#canvas'), true, `seed=${seed}`);
      const refusal = await page.textContent('#trouble-text');
      assert.ok(refusal.startsWith(`The address's seed=${quoted ?? seed} is not a seed: a seed is a number from 0 to 18446744073709551615`),
                `seed=${JSON.stringify(seed)}: ${refusal}`);
      assert.equal((await probe(page)).frames, 0);
    }
    await context.close();
  }
  const {page, context} = await open({seed: '1&seed=2'});
  assert.match(await page.textContent('#trouble-text'), /more than one seed=/);
  await context.close();
});

test('the manifest parses, and names icons that exist at the sizes it gives', async () => {
  const {page, context} = await open();
  const href = await page.getAttribute('link[rel=manifest]', 'href');
  const manifestUrl = new URL(href, session.server.url);
  const manifest = JSON.parse(await (await fetch(manifestUrl)).text());
  assert.equal(manifest.name, 'Zolvar');
  assert.equal(manifest.display, 'standalone');
  // Relative, so that the site works from any folder of any host.
  for (const url of [manifest.start_url, manifest.scope, ...manifest.icons.map((icon) => icon.src)]) {
    assert.ok(!/^[a-z]+:|^\//.test(url), `${url} is relative`);
  }
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'), 'an icon of 512 x 512');
  for (const icon of manifest.icons) {
    const response = await fetch(new URL(icon.src, manifestUrl));
    assert.equal(response.status, 200, icon.src);
    assert.equal(response.headers.get('content-type'), icon.type);
    const png = Buffer.from(await response.arrayBuffer());
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  // What Chromium itself finds wrong with the manifest and with installing the page; a test's
  // context is a private window, where nothing installs.
  const devtools = await context.newCDPSession(page);
  assert.deepEqual((await devtools.send('Page.getAppManifest')).errors, []);
  const {installabilityErrors} = await devtools.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), []);
  await context.close();
});

// Until `check` (run in the page, async) holds, polled; throws after 10 s.
async function waitInPage(page, check, argument) {
  for (const deadline = Date.now() + 10000; !(await page.evaluate(check, argument));) {
    if (Date.now() > deadline) throw new Error(`not within 10 s: ${check}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Until the service worker controls the page; it has kept the site's files by then.
const waitForWorker = (page) => waitInPage(page, () => navigator.serviceWorker.controller !== null);

// A copy of the site in a folder of its own (`folder` below the host's root), served by a server
// of its own and visited once in a fresh context, until its worker has kept it; then
// body({dir, site, page, context}), dir the copy's folder and site its address. prepare(hostDir)
// adds what else the host holds. Everything ends however body ends.
async function onKeptSite(body, {folder = '', prepare = () => {}} = {}) {
  const host = mkdtempSync(join(tmpdir(), 'zolvar-host-'));
  const dir = join(host, folder);
  cpSync(env.site, dir, {recursive: true});
  prepare(host);
  const server = await serve(host);
  let context;
  try {
    context = await session.browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const site = server.url + (folder ? `${folder}/` : '');
    await page.goto(site);
    await waitForWorker(page);
    await body({dir, site, page, context});
  } finally {
    await context?.close();
    await server.close();
    rmSync(host, {recursive: true, force: true});
  }
}

test('after a first visit the page plays offline, whatever its address, from a sub-folder of the host', async () => {
  await onKeptSite(async ({site, page, context}) => {
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).scope), site);
    await context.setOffline(true);
    for (const address of ['', '?seed=5', 'index.html']) {
      await page.goto(site + address);
      await waitForStart(page);
      await startRun(page);
      await page.waitForFunction(() => Module._zolvar_probe_move_ticks() >= 3);
      assert.equal(await page.isHidden('#trouble'), true, address);
    }
  }, {folder: 'games/zolvar'});
});

// Writes the site's worker in `dir` as the build writes it, for the files there now.
function writeWorker(dir) {
  const made = spawnSync('cmake', [`-DSITE=${dir}`, `-DFILES=${kSiteFiles.join(',')}`,
                                   `-DTEMPLATE=${kSource}/platform/web/service_worker.js`,
                                   '-P', `${kSource}/platform/web/make_service_worker.cmake`], {encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
}

test('a new version of the site replaces the kept one, and the old one is dropped', async () => {
  await onKeptSite(async ({dir, page, context}) => {
    const before = await page.evaluate(() => caches.keys());
    // A new version: a changed page, and the worker written again as the build writes it.
    const index = join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>Zolvar</h1>', '<h1>Zolvar, new</h1>'));
    writeWorker(dir);
    // The next visit finds the new worker, which fetches the new files; the one after shows them.
    for (let visit = 0; visit < 5 && !(await page.textContent('h1')).includes('new'); ++visit) {
      await page.reload();
      await waitInPage(page, async (old) => !(await caches.keys()).includes(old), before[0]).catch(() => {});
    }
    assert.equal(await page.textContent('h1'), 'Zolvar, new');
    const after = await page.evaluate(() => caches.keys());
    assert.equal(after.length, 1, JSON.stringify(after));
    assert.notEqual(after[0], before[0]);
    // And the new version is the one kept for offline.
    await context.setOffline(true);
    await page.reload();
    assert.equal(await page.textContent('h1'), 'Zolvar, new');
  });
});

// After a first visit, what each address of the worker's scope gets: the game's own files from
// the worker, everything else from the host as if there were no worker (a site at a host's root
// must not answer for the host's other pages), online and offline.
const kAddresses = [
  {address: '', page: true},
  {address: '?seed=5', page: true},
  {address: 'index.html', page: true},
  {address: 'icon-192.png', kept: true, type: 'image/png'},
  {address: 'manifest.webmanifest', kept: true, type: 'application/manifest+json'},
  {address: 'other.html', says: 'another page of the host'},
  {address: 'blog/index.html', says: 'the host\'s blog'},
  {address: 'zolvar-record.js', says: 'the recording build'},
  {address: 'icon-192.png?size=big', type: 'image/png'},  // a kept file, by another address
  {address: 'missing.html', status: 404},
];

test('the worker answers for the game\'s own files and for no other address of its scope', async () => {
  const prepare = (dir) => {
    writeFileSync(join(dir, 'other.html'), '<!doctype html><p>another page of the host');
    mkdirSync(join(dir, 'blog'));
    writeFileSync(join(dir, 'blog', 'index.html'), '<!doctype html><p>the host\'s blog');
    writeFileSync(join(dir, 'zolvar-record.js'), '// the recording build\n');
  };
  await onKeptSite(async ({dir, site, page, context}) => {
    for (const offline of [false, true]) {
      await context.setOffline(offline);
      for (const {address, page: isPage, kept, type, says, status} of kAddresses) {
        const what = `${address || './'}${offline ? ', offline' : ''}`;
        const response = await page.goto(site + address).catch((error) => error);
        if (isPage || kept) {
          assert.equal(response.status(), 200, what);
          assert.equal(response.fromServiceWorker(), true, `${what} from the worker`);
          if (isPage) assert.equal(await response.text(), readFileSync(join(dir, 'index.html'), 'utf8'), what);
        } else if (offline) {
          assert.ok(response instanceof Error, `${what}: answered ${response.status?.()} offline`);
          continue;
        } else {
          assert.equal(response.fromServiceWorker(), false, `${what} from the host`);
          assert.equal(response.status(), status ?? 200, what);
          if (says) assert.ok((await response.text()).includes(says), what);
        }
        if (type) assert.equal(response.headers()['content-type'], type, what);
      }
    }
  }, {prepare});
});

// The new worker's install, asked for now from the page: resolves to its end, 'activated' or
// 'redundant' (it failed, and the worker before stays), or 'none' when the host's worker is the one
// already there.
const updateWorker = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update().catch(() => {});
  const worker = registration.installing || registration.waiting;
  if (!worker) return 'none';
  return new Promise((done) => {
    const check = () => {
      if (worker.state === 'activated' || worker.state === 'redundant') done(worker.state);
    };
    worker.addEventListener('statechange', check);
    check();
  });
});

// What a kept file of each cache holds, as the SHA-256 of its contents: {cache: {file: digest}}.
const keptDigests = (page) => page.evaluate(async () => {
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      kept[name][new URL(request.url).pathname.split('/').pop() || 'index.html'] =
          hex(await crypto.subtle.digest('SHA-256', bytes));
    }
  }
  return kept;
});

const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

// A deploy caught half way: the new worker is on the host, one of the new files is not yet whole.
// Visits meanwhile play the version kept before, whole; once the deploy is whole the next visit
// keeps the new one, and only files that are the build's.
const kDeploys = [
  {what: 'the wasm half written', file: 'zolvar.wasm', becomes: (bytes) => bytes.subarray(0, bytes.length >> 1)},
  {what: 'the script half written', file: 'zolvar.js', becomes: (bytes) => bytes.subarray(0, bytes.length >> 1)},
  {what: 'the page cut short', file: 'index.html', becomes: (bytes) => bytes.subarray(0, 1000)},
  {what: 'an icon not there yet', file: 'icon-512.png', becomes: null},
  {what: 'a host\'s error page for the manifest', file: 'manifest.webmanifest',
   becomes: () => Buffer.from('<!doctype html><title>Please wait</title>')},
];

test('a visit during a deploy plays the version kept before, and the deploy once whole is kept', async () => {
  for (const {what, file, becomes} of kDeploys) {
    await onKeptSite(async ({dir, page, context}) => {
      const [before] = await page.evaluate(() => caches.keys());

      // The new version, its worker first, then every file but one; that one as it stands.
      const index = join(dir, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>Zolvar</h1>', '<h1>Zolvar, new</h1>'));
      writeWorker(dir);
      const whole = readFileSync(join(dir, file));
      if (becomes) writeFileSync(join(dir, file), becomes(whole));
      else rmSync(join(dir, file));

      assert.equal(await updateWorker(page), 'redundant', `${what}: the new worker took the deploy as it stands`);
      for (let visit = 0; visit < 2; ++visit) {
        await page.reload();
        await waitForStart(page);
        assert.equal(await page.textContent('h1'), 'Zolvar', `${what}: visit ${visit + 2}`);
        assert.equal(await page.isHidden('#trouble'), true, `${what}: ${await page.textContent('#trouble-text')}`);
        await startRun(page);
        await page.waitForFunction(() => Module._zolvar_probe_move_ticks() >= 3);
        assert.deepEqual(await page.evaluate(() => caches.keys()), [before], what);
      }

      // The deploy done: the next visit keeps the new version, the one after plays it.
      writeFileSync(join(dir, file), whole);
      const state = await updateWorker(page);
      assert.ok(state === 'activated' || state === 'none', `${what}: the whole deploy: ${state}`);
      await waitInPage(page, async (old) => !(await caches.keys()).includes(old), before);
      await page.reload();
      assert.equal(await page.textContent('h1'), 'Zolvar, new', what);
      const kept = Object.values(await keptDigests(page));
      assert.equal(kept.length, 1, what);
      assert.deepEqual(kept[0], Object.fromEntries(kSiteFiles.map((name) => [name, sha256(join(dir, name))])), what);
      await context.setOffline(true);
      await page.reload();
      await waitForStart(page);
      await startRun(page);
      await page.waitForFunction(() => Module._zolvar_probe_move_ticks() >= 3);
      assert.equal(await page.textContent('h1'), 'Zolvar, new', `${what}, offline`);
    });
  }
});
