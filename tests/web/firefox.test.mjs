// firefox.test.mjs -- the page in Debian's Firefox ESR, headed under Xvfb: the running game on the
// X server's screen, and an arrow key that turns the rider. Playwright cannot drive this Firefox,
// so the keys go through xdotool and the screen is read from the X server.
//
// Run by ctest (tests/web/CMakeLists.txt) as node --test, with the environment of lib.mjs.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {serve} from '../../tools/serve/serve.mjs';
import {env, kWidth, nativeRun} from './lib.mjs';
import {differingPixels, end, findPicture, haveTools, saveScreen, screenRgb, startGroup, startXvfb} from './screen.mjs';

const firefox = process.env.ZOLVAR_FIREFOX || 'firefox-esr';
const skip = haveTools(firefox, 'Xvfb', 'import', 'xdotool') ? false :
    `needs ${firefox}, Xvfb, ImageMagick and xdotool (firefox-esr, xvfb, imagemagick, xdotool)`;

// The rider's place in the window (window/layout.cpp, in pixels) and the bar's height.
const kRider = {x: 496, y: 280, width: 15, height: 35};
const kBarHeightPx = 48;
const kSeed = 7;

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

test('Firefox shows the running game, and an arrow key turns the rider', {skip}, async () => {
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
  try {
    // The native frames the screen must show: the bar as it stands at the start, and the rider
    // straight down, then turned one step right.
    const down = nativeRun(`seed ${kSeed}\nuntil 1000\n`).frame;
    const turned = nativeRun(`seed ${kSeed}\nat 1000 key 39\nuntil 1000\n`).frame;
    const bar = {x: 0, y: 0, width: kWidth, height: kBarHeightPx};
    const at = await waitForScreen('the game on the screen', 60000, (screen) => {
      const found = findPicture(screen, rgbAt(down));
      return found && differingPixels(screen, found, rgbAt(down), bar) === 0 ? found : null;
    });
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
    assert.equal(riderMatches(await screenRgb(xvfb.display), turned), false, 'the turned rider before the key');
    await waitForScreen('the rider straight down', 10000, (screen) => riderMatches(screen, down));
    // The course moves on its own.
    const first = screenRgb(xvfb.display);
    await waitForScreen('the course moving', 10000, (screen) => !screen.equals(first));
    saveScreen(screenRgb(xvfb.display), join(tmpdir(), 'zolvar-firefox-running.png'));
    // Right, through the X server to the focused window (the pointer on it, with no window manager).
    spawnSync('xdotool', ['mousemove', String(at.x + 700), String(at.y + 400)], {env: {...process.env, DISPLAY: xvfb.display}});
    const key = spawnSync('xdotool', ['key', 'Right'], {env: {...process.env, DISPLAY: xvfb.display}, encoding: 'utf8'});
    assert.equal(key.status, 0, key.stderr);
    await waitForScreen('the rider turned right after the key', 10000, (screen) => riderMatches(screen, turned));
  } finally {
    await end(browser);
  }
});
