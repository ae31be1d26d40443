// screen.test.mjs -- the game as it reaches the screen of a headed Chromium under Xvfb, on each
// compositing path: the X server's pixels must be the canvas's, not only the canvas itself.
//
// Run by ctest (tests/web/CMakeLists.txt) as node --test, with the environment of lib.mjs.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasRgba, chromium, colourAt, env, kHeight, kWidth, startRun} from './lib.mjs';
import {differingPixels, findPicture, haveTools, kScreen, saveScreen, screenRgb, startXvfb} from './screen.mjs';
import {serve} from '../../tools/serve/serve.mjs';

const skip = haveTools('Xvfb', 'import') ? false : 'needs Xvfb and ImageMagick (xvfb, imagemagick)';
let xvfb, server;
before(async () => {
  if (skip) return;
  xvfb = await startXvfb();
  server = await serve(env.site);
});
after(async () => {
  await server?.close();
  await xvfb?.close();
});

// The compositing paths of a machine without a GPU: the browser's own choice there (software
// compositing in the GPU process), software compositing without a GPU process, and GPU
// compositing through SwiftShader.
const kPaths = [
  {name: "the browser's own choice", args: []},
  {name: 'software compositing without a GPU process', args: ['--disable-gpu']},
  {name: 'GPU compositing through SwiftShader',
   args: ['--enable-unsafe-swiftshader', '--use-gl=angle', '--use-angle=swiftshader', '--ignore-gpu-blocklist']},
];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The screen shows the canvas: found there whole, every pixel equal, or every pixel above and
// below the rows `covered` ({top, bottom}: the start card's). Polls a while, since the
// compositor presents a moment after the canvas changed.
async function assertOnScreen(page, what, covered = {top: kHeight, bottom: kHeight}) {
  const rgba = await canvasRgba(page);
  const colour = (x, y) => colourAt(rgba, x, y);
  const regions = [{x: 0, y: 0, width: kWidth, height: covered.top},
                   {x: 0, y: covered.bottom, width: kWidth, height: kHeight - covered.bottom}];
  let screen, at, differing;
  for (let attempt = 0; attempt < 20; ++attempt) {
    await sleep(250);
    screen = screenRgb(xvfb.display);
    at = findPicture(screen, colour);
    differing = at && regions.reduce((sum, region) => sum + differingPixels(screen, at, colour, region), 0);
    if (differing === 0) return at;
  }
  const path = `${process.env.TMPDIR || '/tmp'}/zolvar-screen-${what.replace(/\W+/g, '-')}.png`;
  saveScreen(screen, path);
  assert.fail(at ? `${what}: ${differing} pixels on the screen differ from the canvas (screen saved to ${path})`
                 : `${what}: the game is not on the screen (screen saved to ${path})`);
}

for (const path of kPaths) {
  test(`the game reaches the screen with ${path.name}`, {skip}, async () => {
    const browser = await chromium.launch({
      executablePath: env.chromium, headless: false, env: {...process.env, DISPLAY: xvfb.display},
      args: [...path.args, '--window-position=0,0', `--window-size=${kScreen.width},${kScreen.height}`],
    });
    try {
      const context = await browser.newContext({viewport: null});
      const page = await context.newPage();
      await page.clock.install({time: 0});
      await page.clock.pauseAt(1000);
      await page.goto(server.url + '?seed=7');
      await page.waitForFunction(() => !document.getElementById('canvas').hidden);
      // The first frame, around the start card over it.
      const card = await page.evaluate(() => {
        const box = document.querySelector('#start > div').getBoundingClientRect();
        return {top: Math.floor(box.top), bottom: Math.ceil(box.bottom)};
      });
      const first = await assertOnScreen(page, `${path.name}, the first frame`, card);
      // Then the game started and moving, a key turning the rider: every update reaches the
      // screen too, where the card was as well.
      await startRun(page);
      await page.clock.runFor(500);
      await page.keyboard.press('ArrowRight');
      await page.clock.runFor(1500);
      const later = await assertOnScreen(page, `${path.name}, after a turn`);
      assert.deepEqual(later, first);
    } finally {
      await browser.close();
    }
  });
}
