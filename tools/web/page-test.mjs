// The web game's page in headless chromium: node page-test.mjs BUILD_FOLDER GOLDEN_FOLDER SHOTS_FOLDER
// The built page is served from BUILD_FOLDER by page-server.mjs, with download faults under
// /fault/NAME/. Every check waits for a condition (a frame count, the audio context's state, the
// pictures on the canvas, a message), never for a fixed time, and says what it saw when it fails.
// The screenshots of each step are left in SHOTS_FOLDER to be looked at.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './page-server.mjs';

const [buildFolder, goldenFolder, shotsFolder] = process.argv.slice(2);
const WaitLimitMs = 60000;  // only for a page that never gets there: a hung or broken page

// Each way a download goes wrong, the first time the file is asked for, and what the page must say.
const half = (body) => body.subarray(0, Math.floor(body.length / 2));
const DownloadFaults = {
  'data-404': {
    what: 'the data answers 404', file: 'gachadive.data',
    answer: (response) => response.writeHead(404, { 'Content-Type': 'text/html' }).end('<h1>Not found</h1>'),
    says: /^The title's pictures and sounds \(gachadive\.data\) could not be loaded: the server answered 404 Not Found\.$/,
  },
  'wasm-404': {
    what: 'the wasm answers 404', file: 'gachadive.wasm',
    answer: (response) => response.writeHead(404, { 'Content-Type': 'text/html' }).end('<h1>Not found</h1>'),
    says: /^The game's code \(gachadive\.wasm\) could not be loaded: the server answered 404 Not Found\.$/,
  },
  'data-dropped': {
    what: 'the connection drops half-way through the data', file: 'gachadive.data',
    answer: (response, body) => {
      response.writeHead(200, { 'Content-Length': body.length });
      response.write(half(body), () => response.socket.destroy());
    },
    says: /^The connection failed while loading the title's pictures and sounds \(gachadive\.data\), after [\d.]+ of [\d.]+ MB\.$/,
  },
  'data-cut': {
    what: 'the data comes cut to half', file: 'gachadive.data',
    answer: (response, body) => {
      response.writeHead(200, { 'Content-Length': half(body).length });
      response.write(half(body));
      response.end();
    },
    says: /^The title's pictures and sounds \(gachadive\.data\) came incomplete: \d+ bytes where \d+ were expected\.$/,
  },
  'data-stalled': {
    what: 'the data stops coming half-way, the connection open', file: 'gachadive.data',
    answer: (response, body) => {
      response.writeHead(200, { 'Content-Length': body.length });
      response.write(half(body));
    },
    says: /^Nothing came for 20 seconds while loading the title's pictures and sounds \(gachadive\.data\), after [\d.]+ of [\d.]+ MB\.$/,
  },
  'wasm-broken': {
    what: 'the wasm does not start', file: 'gachadive.wasm',
    answer: (response, body) => {
      response.writeHead(200, { 'Content-Length': body.length });
      response.write(Buffer.alloc(body.length));
      response.end();
    },
    says: /^The game's code \(gachadive\.wasm\) would not start: .+\.$/,
  },
  'later-dropped': {
    what: 'the connection drops half-way through the later scenes\' data, the title playing', file: 'gachadive-later.data',
    answer: (response, body) => {
      response.writeHead(200, { 'Content-Length': body.length });
      response.write(half(body), () => response.socket.destroy());
    },
    says: /^The connection failed while loading the later scenes' pictures and music \(gachadive-later\.data\), after [\d.]+ of [\d.]+ MB\.$/,
  },
  'script-404': {
    what: "the game's script answers 404", file: 'gachadive.js',
    answer: (response) => response.writeHead(404, { 'Content-Type': 'text/html' }).end('<h1>Not found</h1>'),
    says: /^The game's code \(gachadive\.js\) could not be loaded\.$/,
  },
};

// The later scenes' data held back until the test lets it come, as on a slow line.
let letTheLaterDataCome;
const laterDataLetCome = new Promise((letCome) => { letTheLaterDataCome = letCome; });
const LaterDataHeld = {
  file: 'gachadive-later.data',
  answer: (response, body) => laterDataLetCome.then(() => {
    response.writeHead(200, { 'Content-Length': body.length });
    response.end(body);
  }),
};

const BrowserArguments = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-smooth-scrolling',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const BrowserOptions = (profile) => ({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
                                       defaultViewport: { width: 960, height: 540 } });

// A game portal's page, taller than its window, holding the game in a frame of 960 x 540 below a
// button of its own; with allowfullscreen or without. The game is always at 127.0.0.1: the
// portal opened there is the same site, opened at localhost another.
const portal = (allow) => `<!DOCTYPE html><html><head><meta charset="utf-8"><title>A game portal</title><link rel="icon" href="data:,">
<style>body { margin: 0; font-family: sans-serif; } #top { height: 100px; } #below { height: 3000px; }
iframe { display: block; width: 960px; height: 540px; border: 0; }</style></head>
<body><div id="top"><button id="elsewhere">Another game</button></div>
<iframe id="game" ${allow}></iframe><div id="below">Comments</div>
<script>document.getElementById('game').src = 'http://127.0.0.1:' + location.port + '/';</script></body></html>`;
const Portals = { '/portal.html': portal(''), '/portal-fullscreen.html': portal('allowfullscreen') };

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
const canvasNow = (page) => read(page, () => document.getElementById('canvas').toDataURL());
async function differenceFromPicture(page, png) {
  return read(page, async (source) => {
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

// The test plays only as a player does: every input goes through the protocol's Input.dispatch*
// events (puppeteer's mouse, keyboard and touchscreen), and every read through an evaluation that
// is no gesture of the player's. Puppeteer's own evaluations (evaluate, $eval, waitForFunction,
// the look-ups behind click) count as one, which would let the sound start, or a frame take the
// keyboard, where a player's would not: read(page, test, ...values) runs test in the page
// through a protocol session of its own instead, with userGesture false.
const readers = new WeakMap();
async function read(page, test, ...values) {
  if (!readers.has(page)) readers.set(page, page.createCDPSession());
  const { result, exceptionDetails } = await (await readers.get(page)).send('Runtime.evaluate', {
    expression: `(${test})(...${JSON.stringify(values)})`, awaitPromise: true, returnByValue: true, userGesture: false });
  if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
  return result.value;
}
// Until test(...values) is true, read every 50 ms; a page on its way (no Module yet, a navigation)
// is not there yet.
async function waitFor(page, test, ...values) {
  return waitUpTo(page, WaitLimitMs, test, ...values);
}
async function waitUpTo(page, limitMs, test, ...values) {
  const until = Date.now() + limitMs;
  for (;;) {
    let seen;
    try {
      if (await read(page, test, ...values)) return true;
    } catch (error) {
      seen = error.message;
    }
    if (Date.now() > until) throw new Error(`not met in ${limitMs} ms: ${test}${seen ? ` (${seen})` : ''}`);
    await new Promise((later) => setTimeout(later, 50));
  }
}
// A trusted click at the centre of what selector finds (as puppeteer's click, without its reads).
async function clickOn(page, selector) {
  const box = await read(page, (chosen) => {
    const { x, y, width, height } = document.querySelector(chosen).getBoundingClientRect();
    return { x, y, width, height };
  }, selector);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}
const frames = (page) => read(page, () => Module.animationFrames);
const audioState = (page) =>
  read(page, () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
async function waitForFramesPast(page, count, limitMs = WaitLimitMs) {
  await waitUpTo(page, limitMs, (n) => Module.animationFrames > n, count);
}
async function canvasPlacement(page) {
  return read(page, () => {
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

// A page with a pad plugged in before it loads: a standard-mapping pad as the browser's gamepad
// interface gives it (button 9 Start), pressed with window.setPadButton(BUTTON, DOWN).
async function pageWithPad(browser, address) {
  const page = await browser.newPage();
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
  return page;
}

// Start on the pad, held for 10 frames; then whether the dive has started.
async function pressStartIntoTheDive(page) {
  const startedAt = await frames(page);
  await read(page, () => window.setPadButton(9, true));
  await waitForFramesPast(page, startedAt + 10);
  await read(page, () => window.setPadButton(9, false));
  await waitForFramesPast(page, startedAt + 40);
  const fromTitle = await differenceFrom(page, 'title.png');
  const fromDive = await differenceFrom(page, 'dive-start.png');
  check(fromDive < 20 && fromTitle > 2 * fromDive, 'a pad\'s Start starts the dive',
    `mean difference from the recorded dive ${fromDive.toFixed(1)}, from the title ${fromTitle.toFixed(1)}`);
  return startedAt;
}

// What the page shows about the sound: the prompt over the picture, the note in the corner.
const soundSigns = (page) => read(page, () => ({
  prompt: !document.getElementById('start').hidden,
  note: document.getElementById('sound-off').hidden ? null : document.getElementById('sound-off').textContent,
  audio: Module.SDL2.audioContext.state,
}));

// The pad and the mouse, in a window half as large again as the game so that the mouse's position
// goes through the page's scaling. This browser starts sound only after a key or click, and takes
// no pad's button for one (headless chromium has no real pad to take one from): the pad plays
// without sound, the prompt leaves as play starts, and a note says what starts the sound.
async function padAndMouse(browser, address) {
  const page = await pageWithPad(browser, address);
  const consoleErrors = errorsOf(page);
  await page.setViewport({ width: 1440, height: 810 });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitForFramesPast(page, 30);
  check(!await read(page, () => document.getElementById('canvas').classList.contains('sharp')),
        'at 1.5 times the game\'s size the picture is scaled smoothly');

  const startedAt = await pressStartIntoTheDive(page);
  const afterPad = await soundSigns(page);
  check(!afterPad.prompt && /click or press a key/.test(afterPad.note) && afterPad.audio === 'suspended',
        'where the browser takes no pad\'s button for the gesture, play starts silent: the prompt leaves, a note says to click or press a key',
        JSON.stringify(afterPad));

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
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
  const afterClick = await soundSigns(page);
  check(!afterClick.prompt && afterClick.note === null, 'the click starts the sound and puts the note away', JSON.stringify(afterClick));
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

// Where the browser lets the page's sound start without a key or click (a browser that takes a
// pad's button for the gesture does the same for the page), the pad's Start starts the sound
// with the dive, and neither the prompt nor the note stays.
async function padStartsTheSound(address) {
  const profile = mkdtempSync(join(tmpdir(), 'gachadive-chromium-'));
  const browser = await puppeteer.launch({ ...BrowserOptions(profile),
    args: [...BrowserArguments, '--autoplay-policy=no-user-gesture-required'] });
  try {
    const page = await pageWithPad(browser, address);
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    await waitForFramesPast(page, 30);
    const before = await soundSigns(page);
    await pressStartIntoTheDive(page);
    await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
    const after = await soundSigns(page);
    check(before.prompt && before.audio === 'suspended' && !after.prompt && after.note === null,
          'where the browser allows it, the pad\'s Start starts the sound too, and the prompt leaves',
          `before: ${JSON.stringify(before)}, after: ${JSON.stringify(after)}`);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The title plays before the later scenes' files have come; leaving it, the game waits with a word
// on the picture while they are missing, reports none of them missing, and goes on into the dive
// once they are in.
async function titleBeforeTheLaterFiles(browser, address) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const consoleErrors = errorsOf(page);
    await page.goto(`${address}fault/later-held/`, { waitUntil: 'domcontentloaded' });
    await waitForFramesPast(page, 30);
    const titleDifference = await differenceFrom(page, 'title.png');
    check(titleDifference < 12, 'the title plays before the later scenes\' files have come',
          `mean difference from the recorded title ${titleDifference.toFixed(1)}`);
    await page.keyboard.press('Space');
    await page.keyboard.down('Enter');
    await waitFor(page, () => Module._GachaDiveWaitsForFiles() === 1);
    await page.keyboard.up('Enter');
    await waitFor(page, () => !document.getElementById('waiting').hidden);
    const heldAt = await frames(page);
    await waitForFramesPast(page, heldAt + 30);
    const held = await read(page, () => ({ word: document.getElementById('waiting').textContent,
                                           waits: Module._GachaDiveWaitsForFiles() }));
    const stillTitle = await differenceFrom(page, 'title.png');
    await page.screenshot({ path: join(shotsFolder, 'waiting-for-the-dive.png') });
    check(held.waits === 1 && /^Loading the rest of the game… [\d.]+ \/ [\d.]+ MB$/.test(held.word) && stillTitle < 12,
          'leaving the title before the later files are in waits with a word, the title on the picture',
          `${JSON.stringify(held)}, mean difference from the title ${stillTitle.toFixed(1)}`);
    letTheLaterDataCome();
    await waitFor(page, () => Module._GachaDiveWaitsForFiles() === 0 && document.getElementById('waiting').hidden);
    await waitForFramesPast(page, await frames(page) + 40);
    const fromTitle = await differenceFrom(page, 'title.png');
    const fromDive = await differenceFrom(page, 'dive-start.png');
    await page.screenshot({ path: join(shotsFolder, 'dive-after-the-wait.png') });
    check(fromDive < 20 && fromTitle > 2 * fromDive, 'once the later files are in, the dive starts',
          `mean difference from the recorded dive ${fromDive.toFixed(1)}, from the title ${fromTitle.toFixed(1)}`);
    check(consoleErrors.length === 0, 'no file on its way is reported missing', consoleErrors.join(' | '));
  } finally {
    await context.close();
  }
}

// Each download fault, in a browser context of its own (no kept files): the page names what
// failed instead of a bar that stands still, and "Try again" loads the page afresh, which this
// time comes whole.
async function downloadFaults(browser, address) {
  for (const [name, fault] of Object.entries(DownloadFaults)) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(`${address}fault/${name}/`, { waitUntil: 'domcontentloaded' });
      await waitFor(page, () => !document.getElementById('failure').hidden);
      const shown = await read(page, () => ({
        message: document.getElementById('what-failed').textContent,
        bar: !document.getElementById('progress').hidden,
        button: document.getElementById('retry').textContent,
      }));
      await page.screenshot({ path: join(shotsFolder, `fault-${name}.png`) });
      check(fault.says.test(shown.message) && !shown.bar && shown.button === 'Try again',
            `${fault.what}: the page says so, with "Try again" in place of the bar`, shown.message);
      await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), clickOn(page, '#retry')]);
      await waitForFramesPast(page, 30);
      check(await differenceFrom(page, 'title.png') < 12, `${fault.what}: "Try again" loads the game`);
    } finally {
      await context.close();
    }
  }
}

// A phone held upright and then sideways (390 x 844 points, 3 device pixels each, touch): upright,
// the picture across the width and below it a hint to turn the phone; the prompt centred on
// one line; two fingers spread on a black bar and one swiped zoom and scroll nothing.
async function phone(browser, address) {
  const page = await browser.newPage();
  const consoleErrors = errorsOf(page);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitForFramesPast(page, 30);
  const layout = () => read(page, () => {
    const box = (id) => {
      const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
      return { x, y, width, height };
    };
    const promptText = document.createRange();
    promptText.selectNodeContents(document.getElementById('start'));
    return { picture: box('canvas'), turn: box('turn'), prompt: box('start'),
             turnText: document.getElementById('turn').textContent.trim(),
             turnShown: getComputedStyle(document.getElementById('turn')).display !== 'none',
             promptLines: promptText.getClientRects().length, width: innerWidth, height: innerHeight };
  });
  const upright = await layout();
  await page.screenshot({ path: join(shotsFolder, 'phone-portrait.png') });
  const { picture, turn, prompt } = upright;
  check(Math.abs(picture.width - 390) <= 1 && upright.turnShown && /^Turn your phone sideways to play$/.test(upright.turnText) &&
        turn.y >= picture.y + picture.height - 1 && turn.y + turn.height <= upright.height + 1,
        'a phone held upright shows the picture across its width and, below it, a hint to turn the phone', JSON.stringify(upright));
  check(upright.promptLines === 1 && Math.abs(prompt.x + prompt.width / 2 - (picture.x + picture.width / 2)) <= 1 &&
        prompt.x >= picture.x && prompt.x + prompt.width <= picture.x + picture.width,
        'the prompt stands on one line, centred on the picture', JSON.stringify({ prompt, picture, lines: upright.promptLines }));
  const controls = await touchLayout(page);
  const hintText = await read(page, () => {
    const text = document.createRange();
    text.selectNodeContents(document.getElementById('turn'));
    const { x, y, width, height } = text.getBoundingClientRect();
    return { x, y, width, height };
  });
  check(controls.shown && !controls.stickShown && [controls.pause, controls.mute].every((box) => !overlap(box, picture) && inside(box, controls)),
        'upright, on the title, the touch buttons lie around the picture and no stick shows', JSON.stringify({ controls, hintText }));

  const session = await page.createCDPSession();
  const touch = (type, points) => session.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  await touch('touchStart', [[180, 150], [210, 150]]);
  for (let step = 1; step <= 10; ++step) {
    await touch('touchMove', [[180 - 15 * step, 150 - 9 * step], [210 + 15 * step, 150 + 9 * step]]);
  }
  await touch('touchEnd', []);
  await touch('touchStart', [[195, 800]]);
  for (let step = 1; step <= 10; ++step) await touch('touchMove', [[195, 800 - 40 * step]]);
  await touch('touchEnd', []);
  await waitForFramesPast(page, await frames(page) + 10);
  const view = await read(page, () => ({ scale: visualViewport.scale, left: visualViewport.pageLeft,
                                            top: visualViewport.pageTop }));
  check(view.scale === 1 && view.left === 0 && view.top === 0,
        'two fingers spread on a black bar, and one swiped, neither zoom nor scroll the page', JSON.stringify(view));

  // Into the dive (the fingers above may have started it): upright, the stick lies below the hint.
  const fingers = await touchScreen(page);
  for (let tap = 0; tap < 3 && !await read(page, () => Module._GachaDiveSteers() === 1); ++tap) {
    await fingers.tap(1, ...centreOf(picture));
    await waitForFramesPast(page, await frames(page) + 40);
  }
  const inTheDive = await controlsClearOfTheDive(page, 'phone-portrait');
  check(!overlap(inTheDive.stick, hintText) && inTheDive.stick.y >= hintText.y + hintText.height,
        'upright, in the dive, the stick lies below the hint to turn', JSON.stringify({ stick: inTheDive.stick, hintText }));

  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await waitFor(page, () => innerWidth === 844);
  await waitForFramesPast(page, await frames(page) + 2);
  const sideways = await layout();
  await page.screenshot({ path: join(shotsFolder, 'phone-landscape.png') });
  check(!sideways.turnShown && Math.abs(sideways.picture.height - 390) <= 1 &&
        Math.abs(sideways.picture.x * 2 + sideways.picture.width - 844) <= 1,
        'sideways the hint is gone and the picture fills the screen\'s height, centred', JSON.stringify(sideways));
  await controlsClearOfTheDive(page, 'phone-landscape');
  check(consoleErrors.length === 0, 'nothing went wrong in the phone page\'s console', consoleErrors.join(' | '));
  await page.close();
}

// Fingers on an emulated touch screen, each named by an id: a finger landing, moving and lifting
// while the others stay where they are.
async function touchScreen(page) {
  const session = await page.createCDPSession();
  const fingers = new Map();
  const send = (type) => session.send('Input.dispatchTouchEvent',
    { type, touchPoints: Array.from(fingers, ([id, [x, y]]) => ({ x, y, id })) });
  return {
    down: (id, x, y) => { fingers.set(id, [x, y]); return send('touchStart'); },
    move: (id, x, y) => { fingers.set(id, [x, y]); return send('touchMove'); },
    up: (id) => { fingers.delete(id); return send(fingers.size > 0 ? 'touchMove' : 'touchEnd'); },
    tap: async (id, x, y) => { fingers.set(id, [x, y]); await send('touchStart'); fingers.delete(id); await send(fingers.size > 0 ? 'touchMove' : 'touchEnd'); },
  };
}

// Where the touch controls, the picture and the page's notes lie, in CSS px.
const touchLayout = (page) => read(page, () => {
  const box = (id) => {
    const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
    return { x, y, width, height };
  };
  const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none' && !document.getElementById('touch').hidden;
  return { shown: !document.getElementById('touch').hidden, picture: box('canvas'), stick: box('stick'),
           stickShown: shown('stick'), pause: box('pause-button'), mute: box('mute-button'),
           notes: ['start', 'sound-off'].filter((id) => !document.getElementById(id).hidden).map(box),
           width: innerWidth, height: innerHeight };
});
// The dive's signs on the 960 x 540 frame, as tests/golden/dive-muted.png shows them: the air
// gauge with its O2 badge, the stone count (room for three digits), the mute sign ("SOUND ON" the
// wider).
const DiveSigns = { gauge: { x: 10, y: 58, width: 70, height: 422 }, count: { x: 700, y: 34, width: 180, height: 42 },
                    muteSign: { x: 12, y: 488, width: 140, height: 40 } };
// In the dive, just after the mute button showed its sign: the stick shows at rest, at a size a
// thumb finds, and neither it nor the buttons cover the dive's signs, the page's notes, or each
// other; where the bars beside or below the picture have room for it, the stick lies there,
// off the picture. Leaves a screenshot NAME-dive.png. Returns the layout.
async function controlsClearOfTheDive(page, name) {
  await waitFor(page, () => Module._GachaDiveSteers() === 1);
  const fingers = await touchScreen(page);
  const before = await touchLayout(page);
  await fingers.tap(1, ...centreOf(before.mute));
  await waitFor(page, () => Module._GachaDiveMuted() === 1);
  await waitForFramesPast(page, await frames(page) + 2);
  const layout = await touchLayout(page);
  await page.screenshot({ path: join(shotsFolder, `${name}-dive.png`) });
  await fingers.tap(1, ...centreOf(layout.mute));
  await waitFor(page, () => Module._GachaDiveMuted() === 0);
  const { picture, stick, pause, mute } = layout;
  const scale = picture.width / 960;
  const onScreen = (sign) => ({ x: picture.x + sign.x * scale, y: picture.y + sign.y * scale,
                                width: sign.width * scale, height: sign.height * scale });
  const covered = [];
  for (const [control, box] of Object.entries({ stick, pause, mute })) {
    for (const [sign, where] of Object.entries(DiveSigns)) if (overlap(box, onScreen(where))) covered.push(`${control} covers the ${sign}`);
    layout.notes.forEach((note, index) => { if (overlap(box, note)) covered.push(`${control} covers note ${index}`); });
  }
  if (overlap(stick, pause) || overlap(stick, mute) || overlap(pause, mute)) covered.push('the controls cover each other');
  const barRoom = Math.max(picture.x, layout.height - picture.y - picture.height) - 16;
  const offPicture = barRoom < 80 || !overlap(stick, picture);
  check(layout.stickShown && stick.width >= 80 && inside(stick, layout) && covered.length === 0 && offPicture,
        `${name}: in the dive the stick shows, and no control covers the gauge, the count, the mute sign, a note or another control` +
        `${barRoom >= 80 ? ', the stick off the picture' : ''}`,
        covered.length > 0 ? covered.join(', ') : JSON.stringify({ stick, picture }));
  return layout;
}
// Whether test(...values) comes true before the page's wait limit.
const becomes = (page, test, ...values) => waitFor(page, test, ...values).then(() => true, () => false);
const centreOf = (box) => [box.x + box.width / 2, box.y + box.height / 2];
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const inside = (box, layout) => box.x >= 0 && box.y >= 0 && box.x + box.width <= layout.width && box.y + box.height <= layout.height;
const gameMuted = (page) => read(page, () => ({ game: Module._GachaDiveMuted(),
  stored: localStorage.getItem('gachadive-muted'), button: document.getElementById('mute-button').getAttribute('aria-pressed') }));

// A touch-only player's whole cycle: the controls shown at a comfortable size without covering
// one another; the first tap starts the sound, the next the dive; the pause and mute buttons;
// the stick dragged down and right, then right, while a second finger taps now and then (going
// on when the air runs out, and on from the goal, through the gacha and the ending) until the
// title is back, which only a dive steered to the goal can bring. The mute is kept for the next
// visit; a pad's button puts the controls away.
async function touchPlay(browser, address, name, viewport) {
  const page = await pageWithPad(browser, address);
  const consoleErrors = errorsOf(page);
  await page.setViewport(viewport);
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitForFramesPast(page, 30);
  const fingers = await touchScreen(page);
  const layout = await touchLayout(page);
  await page.screenshot({ path: join(shotsFolder, `${name}-title.png`) });
  const { pause, mute, picture } = layout;
  const comfortable = (box) => box.width >= 44 && box.height >= 44 && inside(box, layout);
  const prompt = await read(page, () => document.getElementById('start').textContent);
  check(layout.shown && prompt === 'tap or press any key' && comfortable(pause) && comfortable(mute) &&
        !overlap(pause, mute) && !overlap(pause, picture) && !overlap(mute, picture),
        `${name}: the touch controls show, the buttons at least 44 px beside the picture, not covering each other; the prompt asks for a tap`,
        JSON.stringify({ layout, prompt }));
  check(!layout.stickShown, `${name}: on the title, where nothing steers, no stick shows`, JSON.stringify(layout.stick));

  // The sound by touch alone: no gesture but the test's finger has reached the page, and the
  // first tap (the one the game does not see) starts the sound.
  const beforeTap = await read(page, () => ({ activated: navigator.userActivation.hasBeenActive, audio: Module.SDL2.audioContext.state }));
  const centre = centreOf(picture);
  await fingers.tap(1, ...centre);
  const heard = await becomes(page, () => Module.SDL2.audioContext.state === 'running');
  await waitForFramesPast(page, await frames(page) + 10);
  const afterTap = await soundSigns(page);
  check(!beforeTap.activated && beforeTap.audio === 'suspended' && heard && afterTap.note === null && !afterTap.prompt,
        `${name}: a touch-only player hears the game: the first tap starts the sound, and no note stays`,
        JSON.stringify({ beforeTap, afterTap }));
  check(await differenceFrom(page, 'title.png') < 12, `${name}: the first tap leaves the title on screen`);
  const tappedAt = await frames(page);
  await fingers.tap(1, ...centre);
  await waitForFramesPast(page, tappedAt + 40);
  const fromTitle = await differenceFrom(page, 'title.png');
  const fromDive = await differenceFrom(page, 'dive-start.png');
  check(fromDive < 20 && fromTitle > 2 * fromDive, `${name}: a quick tap starts the dive`,
        `mean difference from the recorded dive ${fromDive.toFixed(1)}, from the title ${fromTitle.toFixed(1)}`);
  const { stick } = await controlsClearOfTheDive(page, name);

  await fingers.tap(1, ...centreOf(pause));
  await waitForFramesPast(page, await frames(page) + 5);
  const paused = await canvasNow(page);
  await page.screenshot({ path: join(shotsFolder, `${name}-paused.png`) });
  await waitForFramesPast(page, await frames(page) + 30);
  const whilePaused = await differenceFromPicture(page, paused);
  await fingers.tap(1, ...centreOf(pause));
  await waitForFramesPast(page, await frames(page) + 30);
  const afterPause = await differenceFromPicture(page, paused);
  check(whilePaused < 2 && afterPause > 20, `${name}: the pause button holds the dive, and a second tap lets it go on`,
        `difference from the paused picture: 30 frames later ${whilePaused.toFixed(2)}, after the second tap ${afterPause.toFixed(2)}`);
  await fingers.tap(1, ...centreOf(mute));
  await waitFor(page, () => Module._GachaDiveMuted() === 1 && localStorage.getItem('gachadive-muted') === '1');
  const muted = await gameMuted(page);
  check(muted.button === 'true', `${name}: the mute button mutes the game, shows it, and the page keeps the choice`, JSON.stringify(muted));

  // Each stroke: the thumb lands on the stick and drags (down and right at first, to the floor,
  // then right) for 40 frames, lifts, and a tap follows.
  const [x, y] = centreOf(stick);
  const stroke = async (dx, dy) => {
    await fingers.down(1, x, y);
    for (let step = 1; step <= 5; ++step) await fingers.move(1, x + dx * step / 5, y + dy * step / 5);
    await waitForFramesPast(page, await frames(page) + 40);
  };
  await stroke(40, 40);
  await page.screenshot({ path: join(shotsFolder, `${name}-steering.png`) });
  const thumbShown = await read(page, () => document.getElementById('stick').classList.contains('held'));
  await fingers.up(1);
  const until = Date.now() + 5 * 60 * 1000;
  let titleBack = false;
  while (!titleBack && Date.now() < until) {
    await stroke(45, 0);
    await fingers.up(1);
    await fingers.tap(1, ...centre);
    await waitForFramesPast(page, await frames(page) + 10);
    titleBack = await differenceFrom(page, 'title.png') < 12;
  }
  check(thumbShown && titleBack, `${name}: the stick steers the diver to the goal and taps go on through the gacha and the ending to the title`,
        `stick drawn under the thumb: ${thumbShown}`);

  await page.reload({ waitUntil: 'domcontentloaded' });
  const restored = await becomes(page, () => typeof Module._GachaDiveMuted === 'function' && Module.animationFrames > 10 &&
                                             Module._GachaDiveMuted() === 1);
  const fingersAgain = await touchScreen(page);
  await fingersAgain.tap(1, ...centreOf(mute));  // the sound's gesture
  await fingersAgain.tap(1, ...centreOf(mute));
  const unmuted = await becomes(page, () => Module._GachaDiveMuted() === 0 && localStorage.getItem('gachadive-muted') === '0');
  check(restored && unmuted, `${name}: the next visit starts muted, and the button unmutes it`, JSON.stringify(await gameMuted(page)));

  await read(page, () => window.setPadButton(0, true));
  const putAway = await becomes(page, () => document.getElementById('touch').hidden);
  await read(page, () => window.setPadButton(0, false));
  await fingersAgain.tap(1, ...centreOf(picture));
  const back = await becomes(page, () => !document.getElementById('touch').hidden);
  check(putAway && back, `${name}: a pad's button puts the touch controls away, a touch brings them back`, JSON.stringify({ putAway, back }));
  check(consoleErrors.length === 0, `nothing went wrong in the ${name} page's console`, consoleErrors.join(' | '));
  await page.close();
}

// Displays of other rates than 60 Hz: the page's animation frames replaced (before it loads) by a
// display of HZ whose frames come 1000 / HZ ms apart on the page's clock (performance.now, which
// the game's pacing reads), as fast as this machine runs them, so that the figures are exact
// whatever the load. The diver, Right and Down held from the title on, dives to the goal; the
// display's clock when steering starts and ends is the time to the goal. At every rate the game
// runs 60 frames a second within 1 %, the time to the goal is 60 Hz's within 1 %, and the drawn
// frames come as evenly as the rate allows: every display frame up to 60 Hz, above it every
// floor(HZ / 60)th or ceil(HZ / 60)th.
const DisplayRates = [30, 50, 60, 75, 90, 120, 144];
async function atDisplayRate(browser, address, hz) {
  const page = await browser.newPage();
  const consoleErrors = errorsOf(page);
  await page.evaluateOnNewDocument((rate) => {
    const period = 1000 / rate;
    let now = 0;
    let waiting = [];
    let framesRun = 0;
    let steers = 0;
    const display = { drawn: [], steering: [] };
    window.testDisplay = display;
    performance.now = () => now;
    const displayFrame = () => {
      now += period;
      const callbacks = waiting;
      waiting = [];
      for (const callback of callbacks) callback(now);
      if (!window.Module || !Module._GachaDiveFramesRun) return;
      const run = Module._GachaDiveFramesRun();
      if (run !== framesRun) display.drawn.push([now, run]);
      framesRun = run;
      if (Module._GachaDiveSteers() !== steers) display.steering.push([now, run]);
      steers = Module._GachaDiveSteers();
    };
    window.requestAnimationFrame = (callback) => {
      waiting.push(callback);
      if (waiting.length === 1) setTimeout(displayFrame, 0);
      return waiting.length;
    };
  }, hz);
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitFor(page, () => window.Module && Module._GachaDiveFramesRun && Module._GachaDiveFramesRun() > 30);
  await page.keyboard.press('Space');
  await page.keyboard.down('ArrowRight');
  await page.keyboard.down('ArrowDown');
  await page.keyboard.down('Enter');
  await waitFor(page, () => testDisplay.steering.length >= 1);
  await page.keyboard.up('Enter');
  await waitUpTo(page, 5 * 60 * 1000, () => testDisplay.steering.length >= 2);
  await page.screenshot({ path: join(shotsFolder, `goal-at-${hz}-hz.png`) });
  const display = await read(page, () => testDisplay);
  await page.close();
  const [[startedAt, startFrame], [endedAt, endFrame]] = display.steering;
  const drawn = display.drawn.filter(([at]) => at > startedAt && at <= endedAt);
  const gaps = {};
  for (let i = 1; i < drawn.length; ++i) {
    const frames = Math.round((drawn[i][0] - drawn[i - 1][0]) * hz / 1000);
    gaps[frames] = (gaps[frames] || 0) + 1;
  }
  return { hz, seconds: (endedAt - startedAt) / 1000, gameFrames: endFrame - startFrame,
           perSecond: 1000 * (endFrame - startFrame) / (endedAt - startedAt), gaps, errors: consoleErrors };
}
async function displayRates(browser, address) {
  const runs = [];
  for (const hz of DisplayRates) runs.push(await atDisplayRate(browser, address, hz));
  const atSixty = runs.find((run) => run.hz === 60);
  for (const run of runs) {
    const evenGaps = run.hz <= 60 ? ['1'] : [Math.floor(run.hz / 60), Math.ceil(run.hz / 60)].map(String);
    const gapsShown = Object.entries(run.gaps).map(([frames, count]) => `${count} x ${(1000 * frames / run.hz).toFixed(1)} ms`).join(', ');
    check(Math.abs(run.perSecond - 60) <= 0.6 && Math.abs(run.seconds - atSixty.seconds) <= atSixty.seconds / 100 &&
          run.seconds < 60 && Object.keys(run.gaps).every((frames) => evenGaps.includes(frames)) && run.errors.length === 0,
          `at ${run.hz} Hz the game runs 60 frames a second, dives to the goal as fast as at 60 Hz, and draws as evenly as the rate allows`,
          `${run.perSecond.toFixed(2)} game frames a second, to the goal in ${run.seconds.toFixed(2)} s (${run.gameFrames} frames; ` +
          `60 Hz: ${atSixty.seconds.toFixed(2)} s); gaps between drawn frames: ${gapsShown}${run.errors.length ? `; ${run.errors.join(' | ')}` : ''}`);
  }
}

// The game in a portal's frame, for each of same site and another site, with and without
// allowfullscreen, by trusted clicks and keys only. A click on the game gives it the keyboard, a
// click on the portal takes it away, and a click on the game gives it back; the keys the game
// plays with never scroll the portal; the full-screen button shows only where the frame may go
// to full screen, and there, in full screen, a button to leave it is plain to see and leaves it.
// The game's frame is read in a world of the test's own (the page's DOM, no gesture).
async function frameReader(page, address) {
  let frame;
  await waitFor(page, () => true);
  for (const until = Date.now() + WaitLimitMs; !frame && Date.now() < until;) {
    frame = page.frames().find((candidate) => candidate !== page.mainFrame() && candidate.url().startsWith(address));
    if (!frame) await new Promise((later) => setTimeout(later, 50));
  }
  const { executionContextId } = await frame.client.send('Page.createIsolatedWorld', { frameId: frame._id, worldName: 'page-test' });
  return async (test, ...values) => {
    const { result, exceptionDetails } = await frame.client.send('Runtime.evaluate', {
      expression: `(${test})(...${JSON.stringify(values)})`, contextId: executionContextId,
      awaitPromise: true, returnByValue: true, userGesture: false });
    if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
    return result.value;
  };
}
async function untilTrue(look, what) {
  for (const until = Date.now() + WaitLimitMs; Date.now() < until;) {
    if (await look()) return true;
    await new Promise((later) => setTimeout(later, 50));
  }
  throw new Error(`not met in ${WaitLimitMs} ms: ${what}`);
}
async function embedded(browser, host) {
  for (const [site, portalAddress] of [['same site', host.address], ['another site', host.otherSiteAddress]]) {
    for (const [allowing, file] of [['without allowfullscreen', 'portal.html'], ['with allowfullscreen', 'portal-fullscreen.html']]) {
      const name = `in a portal of ${site}, ${allowing}`;
      const shot = `portal-${site.replace(' ', '-')}-${file.replace('.html', '')}`;
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        const consoleErrors = errorsOf(page);
        await page.setViewport({ width: 1200, height: 800 });
        await page.goto(`${portalAddress}${file}`, { waitUntil: 'domcontentloaded' });
        const inGame = await frameReader(page, host.address);
        await untilTrue(() => inGame(() => document.getElementById('loading').hidden).catch(() => false), 'the game loads in the frame');
        const gameBox = await read(page, () => {
          const { x, y, width, height } = document.getElementById('game').getBoundingClientRect();
          return { x, y, width, height };
        });
        const clickGame = () => page.mouse.click(gameBox.x + 480, gameBox.y + 200);
        const focus = async () => ({ game: await inGame(() => document.hasFocus()), portal: await read(page, () => document.hasFocus()) });

        await clickGame();
        const first = await untilTrue(async () => (await focus()).game, 'the game has the keyboard').catch(() => false);
        await clickOn(page, '#elsewhere');
        const away = await untilTrue(async () => !(await focus()).game, 'the portal has the keyboard').catch(() => false);
        await clickGame();
        const back = await untilTrue(async () => (await focus()).game, 'the game has the keyboard again').catch(() => false);
        check(first && away && back, `${name}: a click on the game gives it the keyboard, and after a click on the portal, again`,
              JSON.stringify({ first, away, back, now: await focus() }));

        // Scrolling is instant in this browser (--disable-smooth-scrolling): a key's scroll has
        // happened by the portal's next animation frame.
        const scrollAfter = async (keys) => {
          for (const key of keys) await page.keyboard.press(key);
          return read(page, () => new Promise((drawn) => requestAnimationFrame(() => drawn(scrollY))));
        };
        const scrolled = await scrollAfter(['ArrowDown', 'ArrowDown', 'PageDown', 'Space', 'End', 'ArrowUp', 'ArrowRight']);
        await clickOn(page, '#elsewhere');
        const portalScrolls = await scrollAfter(['PageDown']);
        await read(page, () => scrollTo(0, 0));
        check(scrolled === 0 && portalScrolls > 0, `${name}: the arrows, Space and the page keys never scroll the portal while the game has them`,
              `the portal scrolled by ${scrolled} px; with the keyboard its own, PageDown scrolls it by ${portalScrolls} px`);
        await clickGame();

        const full = await inGame(() => ({ enabled: document.fullscreenEnabled, shown: getComputedStyle(document.getElementById('full')).display !== 'none' }));
        await page.screenshot({ path: join(shotsFolder, `${shot}.png`) });
        check(full.shown === full.enabled && (allowing === 'with allowfullscreen' ? full.enabled : site === 'same site' || !full.enabled),
              `${name}: the full-screen button shows only where full screen is allowed`, JSON.stringify(full));
        if (full.shown) {
          const button = await inGame(() => {
            const { x, y, width, height } = document.getElementById('full').getBoundingClientRect();
            return { x: x + width / 2, y: y + height / 2 };
          });
          await page.mouse.click(gameBox.x + button.x, gameBox.y + button.y);
          const entered = await untilTrue(() => inGame(() => document.fullscreenElement !== null && innerWidth === 1200),
                                          'the game in full screen, its frame covering the window').catch(() => false);
          check(entered, `${name}: the full-screen button takes the game to full screen`);
          await untilTrue(() => inGame(() => document.getElementById('full').getAttribute('aria-label') !== 'Full screen'), 'the button\'s new name')
            .catch(() => false);
          const way = await inGame(() => {
            const button = document.getElementById('full');
            const { x, y, width, height } = button.getBoundingClientRect();
            const atIt = document.elementFromPoint(x + width / 2, y + height / 2);
            return { x: x + width / 2, y: y + height / 2, onTop: atIt !== null && button.contains(atIt), label: button.getAttribute('aria-label'),
                     within: x >= 0 && y >= 0 && x + width <= innerWidth && y + height <= innerHeight, opacity: getComputedStyle(button).opacity };
          });
          await page.screenshot({ path: join(shotsFolder, `${shot}-full-screen.png`) });
          const frameAt = await read(page, () => {
            const { x, y } = document.getElementById('game').getBoundingClientRect();
            return { x, y };
          });
          await page.mouse.click(frameAt.x + way.x, frameAt.y + way.y);
          const left = await untilTrue(() => inGame(() => document.fullscreenElement === null), 'full screen left').catch(() => false);
          check(way.onTop && way.within && way.label === 'Leave full screen' && left,
                `${name}: in full screen a button to leave it is on top, and a click on it leaves full screen`, JSON.stringify({ way, left }));
        }
        check(consoleErrors.length === 0, `${name}: nothing went wrong in the console`, consoleErrors.join(' | '));
      } finally {
        await context.close();
      }
    }
  }
}

// The page's service worker, with a host of its own in a browser context of its own: once the
// first visit has run the game and its worker is active, the host goes (the network off) and a
// second visit starts the game from the kept files. Then the host comes back with another build
// (its worker and page differ): the next visit brings it in, and once no page of the old build
// is open the new build's files replace the kept ones.
const workerActivated = (page) => read(page, () => navigator.serviceWorker.ready.then((registration) =>
  new Promise((activated) => {
    const worker = registration.active;
    if (worker.state === 'activated') activated();
    worker.addEventListener('statechange', () => { if (worker.state === 'activated') activated(); });
  })));
async function offlineAndNextBuild(browser) {
  const context = await browser.createBrowserContext();
  let host = await serve(buildFolder);
  try {
    const first = await context.newPage();
    await first.goto(host.address, { waitUntil: 'domcontentloaded' });
    await waitForFramesPast(first, 0);
    const pageBytes = host.bytesSent();
    await workerActivated(first);
    console.log(`     (the first visit loaded ${pageBytes} bytes; keeping the files for offline play added ` +
                `${host.bytesSent() - pageBytes} more)`);
    await first.close();
    await host.close();

    const offline = await context.newPage();
    const consoleErrors = errorsOf(offline);
    await offline.goto(host.address, { waitUntil: 'domcontentloaded' });
    await waitForFramesPast(offline, 30);
    const titleDifference = await differenceFrom(offline, 'title.png');
    check(titleDifference < 12 && consoleErrors.length === 0, 'a second visit with the network off starts the game',
          `mean difference from the recorded title ${titleDifference.toFixed(1)}; console: ${consoleErrors.join(' | ')}`);

    const nextBuild = (file, body) => {
      if (file === 'service-worker.js') return Buffer.from(body.toString().replace(/const build = '([^']*)'/, "const build = '$1-next'"));
      if (file === 'index.html') return Buffer.from(body.toString().replace('<head>', '<head><meta name="build" content="next">'));
      return body;
    };
    host = await serve(buildFolder, { port: host.port, rewrite: nextBuild });
    await offline.reload({ waitUntil: 'domcontentloaded' });
    await waitFor(offline, async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.waiting && registration.waiting.state === 'installed';
    });
    await offline.close();
    const next = await context.newPage();
    await next.goto(host.address, { waitUntil: 'domcontentloaded' });
    await waitForFramesPast(next, 30);
    const kept = await read(next, async () => ({
      build: document.querySelector('meta[name=build]') && document.querySelector('meta[name=build]').content,
      copies: await caches.keys(),
    }));
    check(kept.build === 'next' && kept.copies.length === 1 && kept.copies[0].endsWith('-next'),
          'a new build\'s files replace the kept ones', JSON.stringify(kept));
  } finally {
    await host.close();
    await context.close();
  }
}

const host = await serve(buildFolder, { faults: { ...DownloadFaults, 'later-held': LaterDataHeld }, pages: Portals });
const address = host.address;
const profile = mkdtempSync(join(tmpdir(), 'gachadive-chromium-'));
const browser = await puppeteer.launch({ ...BrowserOptions(profile),
  // as a player's browser does: sound only after a key or click
  args: [...BrowserArguments, '--autoplay-policy=document-user-activation-required'] });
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
  const loading = await read(page, () => {
    const counted = /([\d.]+) \/ ([\d.]+) MB/.exec(document.getElementById('bytes').textContent);
    return { text: document.getElementById('bytes').textContent,
             counted: 100 * Number(counted[1]) / Number(counted[2]),
             filled: parseFloat(document.getElementById('filled').style.width) };
  });
  await page.screenshot({ path: join(shotsFolder, 'loading.png') });
  check(loading.filled > 0 && loading.filled < 100 && Math.abs(loading.filled - loading.counted) < 2,
        'the loading bar fills as the bytes come', `${loading.text}, the bar ${loading.filled.toFixed(0)} % full`);
  const loadingScreen = await read(page, () => ({
    name: document.querySelector('#loading h1').textContent,
    icon: document.querySelector('#loading img').naturalWidth,
  }));
  check(loadingScreen.name === 'Gacha Dive' && loadingScreen.icon === 192, 'the loading screen shows the game\'s name and icon',
        JSON.stringify(loadingScreen));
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
  console.log(`     (the title came ${titleAfterMs} ms after the address was opened, the files already kept)`);
  check(await page.title() === 'Gacha Dive', 'the page is called Gacha Dive', await page.title());
  check(await read(page, () => document.querySelector('link[rel=icon]').href.endsWith('gachadive.png')), 'the page has the game\'s icon');
  check(await read(page, () => !document.getElementById('start').hidden), 'the page asks for a click or a key');
  check(await read(page, () => document.getElementById('touch').hidden), 'without a touch screen the page shows no touch controls');

  // Installable: a manifest the browser takes, with the game's name, full screen and landscape,
  // and its icons at the sizes home screens need.
  await workerActivated(page);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  const { data: manifestText, errors: manifestErrors } = await session.send('Page.getAppManifest');
  const manifest = JSON.parse(manifestText);
  const iconSizes = await read(page, (icons) => Promise.all(icons.map(async ({ src }) => {
    const icon = new Image();
    icon.src = src;
    await icon.decode();
    return `${icon.naturalWidth}x${icon.naturalHeight}`;
  })), manifest.icons);
  check(installabilityErrors.length === 0 && manifestErrors.length === 0 && manifest.name === 'Gacha Dive' &&
        manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
        iconSizes.join() === manifest.icons.map((icon) => icon.sizes).join() && iconSizes.join() === '192x192,512x512',
        'the page is installable, as "Gacha Dive", full screen and landscape, with icons of 192 and 512 px',
        JSON.stringify({ installabilityErrors, manifestErrors, iconSizes }));

  // Sound starts with the first key, which the title does not take as its own.
  const before = await audioState(page);
  await page.keyboard.press('Space');
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
  check(before === 'suspended', 'the sound waits for a key or click', `before the key: ${before}`);
  check(await read(page, () => document.getElementById('start').hidden), 'the key puts the prompt away');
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

  // At twice the game's size every pixel of the game is a square of 2 x 2 on the screen (the
  // full-screen button's corner aside), as on the desktop.
  await page.setViewport({ width: 1920, height: 1080 });
  await waitFor(page, () => innerWidth === 1920 && document.getElementById('canvas').classList.contains('sharp'));
  await waitForFramesPast(page, await frames(page) + 2);
  const unevenSquares = await read(page, async (png) => {
    const shot = new Image();
    shot.src = `data:image/png;base64,${png}`;
    await shot.decode();
    const copy = document.createElement('canvas');
    [copy.width, copy.height] = [shot.width, shot.height];
    const context = copy.getContext('2d');
    context.drawImage(shot, 0, 0);
    const pixels = new Uint32Array(context.getImageData(0, 0, shot.width, shot.height).data.buffer);
    const at = (x, y) => pixels[y * shot.width + x];
    let uneven = 0;
    for (let y = 0; y < shot.height; y += 2) {
      for (let x = 0; x < shot.width; x += 2) {
        if (x >= shot.width - 80 && y >= shot.height - 80) continue;
        const first = at(x, y);
        if (at(x + 1, y) !== first || at(x, y + 1) !== first || at(x + 1, y + 1) !== first) uneven += 1;
      }
    }
    return uneven;
  }, await page.screenshot({ encoding: 'base64' }));
  check(unevenSquares === 0, 'at twice the game\'s size the picture is sharp: each of its pixels a square of 2 x 2',
        `${unevenSquares} squares of 2 x 2 not of one colour`);
  await page.setViewport({ width: 960, height: 540 });

  // Full screen from the page's button, and back with F11.
  await clickOn(page, '#full');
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
  await read(other, () => new Promise((done) => { let n = 30; const next = () => (--n ? requestAnimationFrame(next) : done()); requestAnimationFrame(next); }));
  const heldFrames = await frames(page) - heldAt;
  check(heldFrames === 0, 'a hidden tab holds the game and its music', `${heldFrames} frames while hidden`);
  await page.bringToFront();
  await waitFor(page, (n) => !document.hidden && Module.animationFrames > n + 5, heldAt);
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running');
  check(await frames(page) > heldAt, 'the game and its music go on when the tab is shown again');
  await other.close();

  check(consoleErrors.length === 0, 'nothing went wrong in the page\'s console', consoleErrors.join(' | '));

  await phone(browser, address);
  await touchPlay(browser, address, 'phone-sideways',
                  { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await touchPlay(browser, address, 'tablet',
                  { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
  await displayRates(browser, address);
  await embedded(browser, host);
  await titleBeforeTheLaterFiles(browser, address);
  await downloadFaults(browser, address);
  await offlineAndNextBuild(browser);
  await padAndMouse(browser, address);
  await padStartsTheSound(address);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  await host.close();
}
if (failures.length > 0) {
  console.log(`page-test: ${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('page-test: every check passed');
