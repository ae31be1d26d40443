// firefox.test.mjs -- the page in Debian's Firefox ESR, headed under Xvfb: the first frame under
// the start card, a click or a key that starts the run, the running game on the X server's
// screen, an arrow key that turns the rider, the line while another window has the keys, and
// Play again back to the card. Playwright cannot drive this Firefox, so the keys and the pointer
// go through xdotool and the screen is read from the X server.
//
// Run by ctest (tests/web/CMakeLists.txt) as node --test, with the environment of lib.mjs.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {serve} from '../../tools/serve/serve.mjs';
import {env, kHeight, kWidth, nativeRun} from './lib.mjs';
import {differingPixels, end, findPicture, haveTools, kScreen, saveScreen, screenRgb, startGroup,
        startXvfb} from './screen.mjs';

const firefox = process.env.ZOLVAR_FIREFOX || 'firefox-esr';
const skip = haveTools(firefox, 'Xvfb', 'import', 'xdotool', 'xmessage') ? false :
    `needs ${firefox}, Xvfb, ImageMagick, xdotool and xmessage (firefox-esr, xvfb, imagemagick, xdotool, x11-utils)`;

// The rider's place in the window (window/layout.cpp, in pixels) and the bar's height.
const kRider = {x: 496, y: 280, width: 15, height: 35};
const kBarHeightPx = 48;
const kSeed = 7;
// Where the start card and the line while the keys go elsewhere stand (index.html's .over): their
// box's top border, a black line across much of the game's width, near this row.
const kCardTopPx = 420;

let xvfb, server, scratch;
before(async () => {
  if (skip) return;
  scratch = mkdtempSync(join(tmpdir(), 'zolvar-firefox-'));
  xvfb = await startXvfb();
  server = await serve(env.site);
});
after(async () => {
  await server?.close();
  await xvfb?.close();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const rgbAt = (frame) => (x, y) => {
  const i = (y * frame.width + x) * 3;
  return (frame.rgb[i] << 16) | (frame.rgb[i + 1] << 8) | frame.rgb[i + 2];
};

// Polls the screen until check(screen) gives a value, for up to ms; the last screen is saved for
// a person to look at when it never does.
async function waitForScreen(what, ms, check) {
  let screen;
  for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(200)) {
    screen = screenRgb(xvfb.display);
    const found = check(screen);
    if (found) return found;
  }
  const path = join(tmpdir(), `zolvar-firefox-${what.replace(/\W+/g, '-')}.png`);
  if (screen) saveScreen(screen, path);
  assert.fail(`${what} (the last screen: ${path})`);
}

// xdotool on the Xvfb; throws when it fails.
function xdotool(...args) {
  const run = spawnSync('xdotool', args, {env: {...process.env, DISPLAY: xvfb.display}, encoding: 'utf8'});
  assert.equal(run.status, 0, `xdotool ${args.join(' ')}: ${run.stderr}`);
}

// Whether the start card, or the line while the keys go elsewhere, is over the game at `at`: the
// top border of its box, a black run of at least 300 pixels in a row near kCardTopPx.
function cardShown(screen, at) {
  const colour = rgbAt({width: kScreen.width, rgb: screen});
  for (let y = kCardTopPx - 4; y <= kCardTopPx + 8; ++y) {
    let run = 0;
    for (let x = 0; x < kWidth; ++x) {
      run = colour(at.x + x, at.y + y) === 0x000000 ? run + 1 : 0;
      if (run >= 300) return true;
    }
  }
  return false;
}

test('Firefox shows the first frame under the start card, starts on a click or a key, steers, and says when the keys go elsewhere', {skip}, async () => {
  // A profile of its own, which asks nothing at its first start and fetches nothing but the page.
  const profile = join(scratch, 'profile');
  spawnSync('mkdir', ['-p', profile]);
  writeFileSync(join(profile, 'user.js'), [
    'browser.shell.checkDefaultBrowser', false, 'browser.startup.homepage_override.mstone', 'ignore',
    'datareporting.policy.dataSubmissionEnabled', false, 'toolkit.telemetry.reportingpolicy.firstRun', false,
    'browser.aboutwelcome.enabled', false, 'browser.sessionstore.resume_from_crash', false,
    'network.captive-portal-service.enabled', false, 'network.connectivity-service.enabled', false,
    'browser.safebrowsing.malware.enabled', false, 'browser.safebrowsing.phishing.enabled', false,
    'extensions.update.enabled', false, 'app.normandy.enabled', false,
  ].reduce((lines, value, i, all) => i % 2 ? lines : lines + `user_pref(${JSON.stringify(value)}, ${JSON.stringify(all[i + 1])});\n`, ''));
  const {MOZ_HEADLESS, ...headed} = process.env;  // set at all, it keeps Firefox off the screen
  const browser = startGroup(firefox, ['--kiosk', '--no-remote', '--new-instance', '--profile', profile,
                                       `${server.url}?seed=${kSeed}`],
                             {env: {...headed, DISPLAY: xvfb.display, HOME: scratch}});
  let other;
  try {
    // The native frames the screen must show: the first frame, the rider straight down once the
    // run has settled its start pose, then turned one step right.
    const first = nativeRun(`seed ${kSeed}\nuntil 0\n`).frame;
    const down = nativeRun(`seed ${kSeed}\nuntil 1000\n`).frame;
    const turned = nativeRun(`seed ${kSeed}\nat 1000 key 39\nuntil 1000\n`).frame;
    // Above the card: the bar, the rider and the course around it.
    const aboveCard = {x: 0, y: 0, width: kWidth, height: kCardTopPx - 8};
    const underTheCard = (what, ms) => waitForScreen(what, ms, (screen) => {
      const found = findPicture(screen, rgbAt(first));
      return found && differingPixels(screen, found, rgbAt(first), aboveCard) === 0 &&
          cardShown(screen, found) ? found : null;
    });
    const at = await underTheCard('the first frame under the start card', 60000);
    // Nothing moves in the game's area before the start (the text beside it may show meanwhile).
    const gameArea = (screen) => {
      const rows = [];
      for (let y = at.y; y < at.y + kHeight; ++y) {
        rows.push(screen.subarray((y * kScreen.width + at.x) * 3, (y * kScreen.width + at.x + kWidth) * 3));
      }
      return Buffer.concat(rows);
    };
    const waiting = gameArea(screenRgb(xvfb.display));
    await sleep(3000);
    assert.ok(gameArea(screenRgb(xvfb.display)).equals(waiting), 'the game changed before the start');
    // A click on the game's area starts the run (the pointer on the window: with no window
    // manager the keyboard follows it); the card goes and the course moves.
    const onTheGame = () => xdotool('mousemove', String(at.x + 700), String(at.y + 600));
    onTheGame();
    xdotool('click', '1');
    await waitForScreen('the card gone after the click', 10000, (screen) => !cardShown(screen, at));
    const started = gameArea(screenRgb(xvfb.display));
    await waitForScreen('the course moving', 10000, (screen) => !gameArea(screen).equals(started));

    // Quit, then Play again (Tab reaches it from the game, Enter presses it): the card again.
    xdotool('mousemove', String(at.x + 988), String(at.y + 20));
    xdotool('click', '1');
    const yellow = (screen) => screen.readUIntBE(((at.y + 20) * kScreen.width + at.x + 700) * 3, 3) === 0xFFFF00;
    await waitForScreen('the game ended after Quit', 10000, (screen) => !yellow(screen));
    onTheGame();
    xdotool('key', 'Tab');
    xdotool('key', 'Return');
    assert.deepEqual(await underTheCard('the start card after Play again', 30000), at);

    // A key starts it too, and reaches the game only from the next one on.
    xdotool('key', 'space');
    await waitForScreen('the card gone after a key', 10000, (screen) => !cardShown(screen, at));
    // The rider's own pixels, which scenery passing behind does not change.
    const riderMask = (frame) => (x, y) => rgbAt(frame)(x, y) !== 0xFFFFFF;
    const riderMatches = (screen, frame) => {
      const drawn = riderMask(frame);
      let differing = 0;
      for (let y = kRider.y; y < kRider.y + kRider.height; ++y) {
        for (let x = kRider.x; x < kRider.x + kRider.width; ++x) {
          if (drawn(x, y) && differingPixels(screen, at, rgbAt(frame), {x, y, width: 1, height: 1})) ++differing;
        }
      }
      return differing === 0;
    };
    await waitForScreen('the rider straight down', 10000, (screen) => riderMatches(screen, down));
    saveScreen(screenRgb(xvfb.display), join(tmpdir(), 'zolvar-firefox-running.png'));
    assert.equal(riderMatches(screenRgb(xvfb.display), turned), false, 'the turned rider before the key');
    xdotool('key', 'Right');
    await waitForScreen('the rider turned right after the key', 10000, (screen) => riderMatches(screen, turned));

    // Another window, with the pointer on it, takes the keys: the line over the game, while the
    // run goes on; a click on the game gives it the keys back and the line goes.
    other = startGroup('xmessage', ['-geometry', `+${at.x + 1150}+${at.y + 100}`, 'another window'],
                       {env: {...process.env, DISPLAY: xvfb.display}});
    xdotool('search', '--sync', '--onlyvisible', '--class', 'Xmessage');
    xdotool('mousemove', String(at.x + 1170), String(at.y + 115));
    await waitForScreen('the line while the keys go elsewhere', 10000, (screen) => cardShown(screen, at));
    const away = gameArea(screenRgb(xvfb.display));
    await waitForScreen('the course moving meanwhile', 10000, (screen) => !gameArea(screen).equals(away));
    onTheGame();
    xdotool('click', '1');
    await waitForScreen('the line gone after a click on the game', 10000, (screen) => !cardShown(screen, at));
  } finally {
    await end(other);
    await end(browser);
  }
});
