// Measures the web game's page in headless chromium: node measure-page.mjs ADDRESS
// Three fresh browsers: the time from opening the address to the title's first frame on screen
// and the bytes the page loaded; ten seconds of the dive: the frames the page ran a second and
// the page's CPU time (its main thread's tasks) as a share of one core; then, once the page's
// service worker (if it has one) is active, a second visit in a new tab: its time to the title.
// Prints min / median / max of each.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const address = process.argv[2];
const DiveSeconds = 10;

function spread(values, unit, digits = 1) {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0].toFixed(digits)} / ${sorted[1].toFixed(digits)} / ${sorted[2].toFixed(digits)} ${unit}`;
}

const untilTitle = (page) =>
  page.waitForFunction(() => window.Module && Module.animationFrames > 0, { polling: 10, timeout: 60000 });
const results = { title: [], bytes: [], fps: [], cpu: [], secondTitle: [] };
for (let run = 0; run < 3; ++run) {
  const profile = mkdtempSync(join(tmpdir(), 'gachadive-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    defaultViewport: { width: 1280, height: 720 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    let bytes = 0;
    session.on('Network.loadingFinished', ({ encodedDataLength }) => { bytes += encodedDataLength; });
    const opened = Date.now();
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    await untilTitle(page);
    results.title.push(Date.now() - opened);
    results.bytes.push(bytes / 1e6);
    await page.keyboard.press('Space');
    await page.keyboard.down('Enter');
    await page.waitForFunction(() => Module.animationFrames > 60, { polling: 50, timeout: 60000 });
    await page.keyboard.up('Enter');
    await page.keyboard.down('ArrowRight');
    const first = await page.metrics();
    const framesBefore = await page.evaluate(() => Module.animationFrames);
    const startedAt = Date.now();
    await page.waitForFunction((end) => Date.now() >= end, { polling: 100, timeout: 60000 }, startedAt + DiveSeconds * 1000);
    const last = await page.metrics();
    const seconds = (Date.now() - startedAt) / 1000;
    const frames = await page.evaluate(() => Module.animationFrames) - framesBefore;
    results.fps.push(frames / seconds);
    results.cpu.push(100 * (last.TaskDuration - first.TaskDuration) / seconds);

    await page.evaluate(async () => {
      const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
      const worker = registration && (registration.active || registration.waiting || registration.installing);
      if (!worker || worker.state === 'activated') return;
      await new Promise((activated) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') activated();
      }));
    });
    await page.close();
    const second = await browser.newPage();
    const reopened = Date.now();
    await second.goto(address, { waitUntil: 'domcontentloaded' });
    await untilTitle(second);
    results.secondTitle.push(Date.now() - reopened);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}
console.log(`time to the title:       ${spread(results.title, 'ms', 0)}`);
console.log(`bytes loaded:            ${spread(results.bytes, 'MB', 2)}`);
console.log(`second visit, title:     ${spread(results.secondTitle, 'ms', 0)}`);
console.log(`frames a second (dive):  ${spread(results.fps, '')}`);
console.log(`page CPU (dive):         ${spread(results.cpu, '% of a core')}`);
