// The web game's page in headless chromium: node page-test.mjs ADDRESS GOLDEN_FOLDER SHOTS_FOLDER
// Every check waits for a condition (a frame count, the audio context's state, the pictures on the
// canvas), never for a fixed time, and says what it saw when it fails. The screenshots of each
// step are left in SHOTS_FOLDER to be looked at.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const [address, goldenFolder, shotsFolder] = process.argv.slice(2);
const WaitLimitMs = 60000;  // only for a page that never gets there: a hung or broken page

const failures = [];
function check(passed, what, seen) {
  console.log(`${passed ? 'ok  ' : 'FAIL'} ${what}${seen === undefined ? '' : ` (${seen})`}`);
  if (!passed) failures.push(what);
}

// The canvas compared with a 960 x 540 picture of the game (a recorded one, or the canvas as it
// was), both scaled to 240 x 135: the mean difference of a colour channel, 0 (the same) to 255.
async function differenceFrom(page, pngFile) {
  return differenceFromPicture(page, `data:image/png;base64,${readFileSync(join(goldenFolder, pngFile)).toString('base64')}`);
}
const canvasNow = (page) => page.evaluate(() => document.getElementById('canvas').toDataURL());
async function differenceFromPicture(page, png) {
  return page.evaluate(async (source) => {
    const golden = new Image();
    golden.src = source;
    await golden.decode();
    const pixels = (picture) => {
      const small = document.createElement('canvas');
      small.width = 240;
      small.height = 135;
      const context = small.getContext('2d');
      context.drawImage(picture, 0, 0, 240, 135);
      return context.getImageData(0, 0, 240, 135).data;
    };
    const [want, have] = [pixels(golden), pixels(document.getElementById('canvas'))];
    let total = 0;
    for (let i = 0; i < want.length; i += 4) {
      total += Math.abs(want[i] - have[i]) + Math.abs(want[i + 1] - have[i + 1]) +
               Math.abs(want[i + 2] - have[i + 2]);
    }
    return total / (want.length / 4 * 3);
  }, png);
}

const frames = (page) => page.evaluate(() => Module.animationFrames);
const audioState = (page) =>
  page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
const waitFor = (page, test, ...values) => page.waitForFunction(test, { timeout: WaitLimitMs, polling: 50 }, ...values);
async function waitForFramesPast(page, count, limitMs = WaitLimitMs) {
  await page.waitForFunction((n) => Module.animationFrames > n, { timeout: limitMs, polling: 50 }, count);
}
async function canvasPlacement(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height,
             pixelWidth: canvas.width, viewWidth: innerWidth, viewHeight: innerHeight };
  });
}

// What goes wrong in a page from now on: errors written to its console, thrown, or loads that failed.
function errorsOf(page) {
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`failed to load ${request.url()}`));
  return errors;
}

// A pad and the mouse, in a page of their own with a pad plugged in before it loads, in a window
// half as large again as the game so that the mouse's position goes through the page's scaling.
// The pad is a standard-mapping pad as the browser's gamepad interface gives it (button 9 Start).
async function padAndMouse(browser) {
  const page = await browser.newPage();
  const consoleErrors = errorsOf(page);
  await page.setViewport({ width: 1440, height: 810 });
  await page.evaluateOnNewDocument(() => {
    const released = () => ({ pressed: false, touched: false, value: 0 });
    const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                  timestamp: 1, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, released) };
    navigator.getGamepads = () => [pad, null, null, null];
    // A new timestamp tells the reader that the pad has changed.
    window.setPadButton = (button, down) => {
      pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    };
  });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitForFramesPast(page, 30);

  const startedAt = await frames(page);
  await page.evaluate(() => window.setPadButton(9, true));
  await waitForFramesPast(page, startedAt + 10);
  await page.evaluate(() => window.setPadButton(9, false));
  await waitForFramesPast(page, startedAt + 40);
  const fromTitle = await differenceFrom(page, 'title.png');
  const fromDive = await differenceFrom(page, 'dive-start.png');
  check(fromDive < 20 && fromTitle > 2 * fromDive, 'a pad\'s Start starts the dive',
    `mean difference from the recorded dive ${fromDive.toFixed(1)}, from the title ${fromTitle.toFixed(1)}`);

  // Left alone, the diver's air lasts 3600 frames; then the game-over picture asks for a click.
  await waitForFramesPast(page, startedAt + 3700, 4 * 60 * 1000);
  const outOfAir = await canvasNow(page);
  await page.screenshot({ path: join(shotsFolder, 'out-of-air.png') });
  const scale = 1440 / 960;
  const clickAt = async (x, y) => {
    await page.mouse.move(x * scale, y * scale);
    await page.mouse.down();
    await waitForFramesPast(page, await frames(page) + 3);
    await page.mouse.up();
    await waitForFramesPast(page, await frames(page) + 10);
  };
  await clickAt(480, 120);  // the first click lets the sound start; the second is the game's
  await clickAt(480, 120);
  const afterMiss = await differenceFromPicture(page, outOfAir);
  await clickAt(395, 337);  // the CONTINUE button
  const afterHit = await differenceFromPicture(page, outOfAir);
  await page.screenshot({ path: join(shotsFolder, 'continued.png') });
  // The squid and the fish behind the picture move on; going on diving takes the picture away.
  check(afterMiss < 6 && afterHit > 3 * afterMiss, 'a click beside the buttons does nothing, a click on CONTINUE goes on diving',
    `mean difference from the game-over picture: after the miss ${afterMiss.toFixed(1)}, after the hit ${afterHit.toFixed(1)}`);
  check(consoleErrors.length === 0, 'nothing went wrong in the pad page\'s console', consoleErrors.join(' | '));
  await page.close();
}

const profile = mkdtempSync(join(tmpdir(), 'gachadive-chromium-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  defaultViewport: { width: 960, height: 540 },
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         // as a player's browser does: sound only after a key or click
         '--autoplay-policy=document-user-activation-required'],
});
try {
  const page = await browser.newPage();
  const consoleErrors = errorsOf(page);

  // Loading, slowed down to 1 MB/s so that the bar can be seen part way.
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: 1e6, uploadThroughput: 1e6 });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  const partWay = () => {
    const counted = /Loading… ([\d.]+) \/ ([\d.]+) MB/.exec(document.getElementById('bytes').textContent);
    return counted !== null && Number(counted[1]) >= 1 && Number(counted[1]) < Number(counted[2]);
  };
  await waitFor(page, partWay);
  // The bar filled as far as the count says, read together with the count.
  const loading = await page.evaluate(() => {
    const counted = /([\d.]+) \/ ([\d.]+) MB/.exec(document.getElementById('bytes').textContent);
    return { text: document.getElementById('bytes').textContent,
             counted: 100 * Number(counted[1]) / Number(counted[2]),
             filled: parseFloat(document.getElementById('filled').style.width) };
  });
  await page.screenshot({ path: join(shotsFolder, 'loading.png') });
  check(loading.filled > 0 && loading.filled < 100 && Math.abs(loading.filled - loading.counted) < 2,
        'the loading bar fills as the bytes come', `${loading.text}, the bar ${loading.filled.toFixed(0)} % full`);
  await session.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // The title, from a fresh load at full speed, timed from the address being opened.
  const opened = Date.now();
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitForFramesPast(page, 0);
  const titleAfterMs = Date.now() - opened;
  await waitForFramesPast(page, 30);
  const titleDifference = await differenceFrom(page, 'title.png');
  await page.screenshot({ path: join(shotsFolder, 'title.png') });
  check(titleDifference < 12, 'the title shows', `mean difference from the recorded title ${titleDifference.toFixed(1)}`);
  // How long a player waits is measured by measure-page.mjs, not asserted on a shared machine.
  console.log(`     (the title came ${titleAfterMs} ms after the address was opened)`);
  check(await page.title() === 'Gacha Dive', 'the page is called Gacha Dive', await page.title());
  check(await page.$eval('link[rel=icon]', (link) => link.href.endsWith('gachadive.png')), 'the page has the game\'s icon');
  check(await page.$eval('#start', (prompt) => !prompt.hidden), 'the page asks for a click or a key');

  // Sound starts with the first key, which the title does not take as its own.
  const before = await audioState(page);
  await page.keyboard.press('Space');
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
  check(before === 'suspended', 'the sound waits for a key or click', `before the key: ${before}`);
  check(await page.$eval('#start', (prompt) => prompt.hidden), 'the key puts the prompt away');
  check(await differenceFrom(page, 'title.png') < 12, 'the first key leaves the title on screen');

  // Enter starts the dive.
  await page.keyboard.down('Enter');
  const pressedAt = await frames(page);
  await waitForFramesPast(page, pressedAt + 10);
  await page.keyboard.up('Enter');
  await waitForFramesPast(page, pressedAt + 40);
  const fromTitle = await differenceFrom(page, 'title.png');
  const fromDive = await differenceFrom(page, 'dive-start.png');
  await page.screenshot({ path: join(shotsFolder, 'dive.png') });
  check(fromDive < 20 && fromTitle > 2 * fromDive, 'Enter starts the dive',
    `mean difference from the recorded dive ${fromDive.toFixed(1)}, from the title ${fromTitle.toFixed(1)}`);

  // The picture keeps its shape, centred, in a tall and in a wide window: the canvas is drawn at
  // the frame's own size and the browser scales it.
  for (const [name, width, height] of [['tall', 540, 960], ['wide', 1600, 500]]) {
    await page.setViewport({ width, height });
    await waitFor(page, (w) => innerWidth === w, width);
    await waitForFramesPast(page, await frames(page) + 2);
    const placed = await canvasPlacement(page);
    await page.screenshot({ path: join(shotsFolder, `${name}.png`) });
    const shapeKept = Math.abs(placed.width / placed.height - 16 / 9) < 0.01;
    const centred = Math.abs(placed.x * 2 + placed.width - width) <= 1 && Math.abs(placed.y * 2 + placed.height - height) <= 1;
    const fills = (Math.abs(placed.width - width) <= 1 || Math.abs(placed.height - height) <= 1) &&
                  placed.pixelWidth === 960;
    check(shapeKept && centred && fills, `the picture keeps its shape in a ${name} window`, JSON.stringify(placed));
  }
  await page.setViewport({ width: 960, height: 540 });

  // Full screen from the page's button, and back with F11.
  await page.click('#full');
  await waitFor(page, () => document.fullscreenElement !== null);
  await waitForFramesPast(page, await frames(page) + 2);
  const covering = await canvasPlacement(page);
  await page.screenshot({ path: join(shotsFolder, 'fullscreen.png') });
  check(Math.abs(covering.width / covering.height - 16 / 9) < 0.01 &&
        (Math.abs(covering.width - covering.viewWidth) <= 1 || Math.abs(covering.height - covering.viewHeight) <= 1),
        'the button takes the page to full screen, the picture as large as it fits', JSON.stringify(covering));
  await page.keyboard.press('F11');
  await waitFor(page, () => document.fullscreenElement === null);
  const afterF11 = await frames(page);
  await waitForFramesPast(page, afterF11 + 2);
  check(await differenceFrom(page, 'title.png') > 2 * await differenceFrom(page, 'dive-start.png'),
        'F11 leaves full screen, and the game never sees it: the dive goes on');

  // A hidden tab holds the game and its music; both go on when it is shown again.
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor(page, () => document.hidden && Module.SDL2.audioContext.state === 'suspended');
  const heldAt = await frames(page);
  await other.evaluate(() => new Promise((done) => { let n = 30; const next = () => (--n ? requestAnimationFrame(next) : done()); requestAnimationFrame(next); }));
  const heldFrames = await frames(page) - heldAt;
  check(heldFrames === 0, 'a hidden tab holds the game and its music', `${heldFrames} frames while hidden`);
  await page.bringToFront();
  await waitFor(page, (n) => !document.hidden && Module.animationFrames > n + 5, heldAt);
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
  check(await frames(page) > heldAt, 'the game and its music go on when the tab is shown again');
  await other.close();

  check(consoleErrors.length === 0, 'nothing went wrong in the page\'s console', consoleErrors.join(' | '));

  await padAndMouse(browser);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
if (failures.length > 0) {
  console.log(`page-test: ${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('page-test: every check passed');
