// Measures a published web page (tools/publish-web) in headless chromium:
// node measure-page.mjs FOLDER [FOLDER...], each folder served by page-server.mjs as a static host
// does (its precompressed copies to a browser that takes them), the folders side by side in each
// of three runs. Each run is a fresh browser on a line of 10 Mbit/s with 40 ms of latency: the time
// from opening the address to the title's first game frame, and the bytes the page loaded to
// then; with the line at full speed, ten seconds of the dive: the game frames run a second and the
// CPU time of all the browser's processes as a share of one core; then six seconds of the dive
// with the CPU throttled six times (a low-end phone): the frames that came more than 25 ms after
// the one before. Prints min / median / max of each. Input goes in as a player's (the protocol's
// Input events), and the page is read through evaluations that are no gesture of the player's,
// as in page-test.mjs.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './page-server.mjs';

const folders = process.argv.slice(2);
const Runs = 3;
const DiveSeconds = 10;
const ThrottledSeconds = 6;
const LongFrameMs = 25;
const Line = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 };
const FullSpeed = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const ClockTicksPerSecond = 100;  // Linux's USER_HZ, the unit of /proc/PID/stat's times

function spread(values, unit, digits = 1) {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0].toFixed(digits)} / ${sorted[Math.floor(sorted.length / 2)].toFixed(digits)} / ` +
         `${sorted[sorted.length - 1].toFixed(digits)} ${unit}`;
}

async function read(session, test, ...values) {
  const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
    expression: `(${test})(...${JSON.stringify(values)})`, awaitPromise: true, returnByValue: true, userGesture: false });
  if (exceptionDetails) throw new Error(exceptionDetails.text);
  return result.value;
}
async function waitFor(session, test, ...values) {
  for (const until = Date.now() + 120000; Date.now() < until;) {
    try {
      if (await read(session, test, ...values)) return;
    } catch { /* the page is on its way */ }
    await new Promise((later) => setTimeout(later, 10));
  }
  throw new Error(`not met: ${test}`);
}
const framesRun = (session) => read(session, () => Module._GachaDiveFramesRun());

// The user and system time of the browser and every process under it, in seconds.
function browserCpuSeconds(browserPid) {
  const processes = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  const under = (pid) => pid === browserPid || (processes.has(pid) && pid > 1 && under(processes.get(pid).parent));
  let ticks = 0;
  for (const [pid, { ticks: own }] of processes) if (under(pid)) ticks += own;
  return ticks / ClockTicksPerSecond;
}

async function measure(address) {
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
    await session.send('Network.emulateNetworkConditions', Line);
    let bytes = 0;
    session.on('Network.loadingFinished', ({ encodedDataLength }) => { bytes += encodedDataLength; });
    const opened = Date.now();
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    await waitFor(session, () => window.Module && Module._GachaDiveFramesRun && Module._GachaDiveFramesRun() > 0);
    const title = Date.now() - opened;
    const titleBytes = bytes / 1e6;
    await session.send('Network.emulateNetworkConditions', FullSpeed);

    await page.keyboard.press('Space');
    await page.keyboard.down('Enter');
    await waitFor(session, () => Module._GachaDiveSteers() === 1);
    await page.keyboard.up('Enter');
    await page.keyboard.down('ArrowRight');
    const cpuBefore = browserCpuSeconds(browser.process().pid);
    const framesBefore = await framesRun(session);
    const startedAt = Date.now();
    await new Promise((later) => setTimeout(later, DiveSeconds * 1000));
    const seconds = (Date.now() - startedAt) / 1000;
    const fps = (await framesRun(session) - framesBefore) / seconds;
    const cpu = 100 * (browserCpuSeconds(browser.process().pid) - cpuBefore) / seconds;

    // Each animation frame that ran a game frame, timed from the one that ran the one before.
    await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
    const gaps = await read(session, (ms) => new Promise((done) => {
      const gapsSeen = [];
      let last, lastFrames = Module._GachaDiveFramesRun();
      const end = performance.now() + ms;
      const next = (now) => {
        const frames = Module._GachaDiveFramesRun();
        if (frames !== lastFrames) {
          if (last !== undefined) gapsSeen.push(now - last);
          last = now;
          lastFrames = frames;
        }
        if (now < end) requestAnimationFrame(next); else done(gapsSeen);
      };
      requestAnimationFrame(next);
    }), ThrottledSeconds * 1000);
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.keyboard.up('ArrowRight');
    return { title, titleBytes, fps, cpu, longFrames: gaps.filter((gap) => gap > LongFrameMs).length,
             longest: Math.max(...gaps) };
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const hosts = await Promise.all(folders.map((folder) => serve(folder)));
const results = folders.map(() => []);
try {
  for (let run = 0; run < Runs; ++run) {
    for (const [index, host] of hosts.entries()) results[index].push(await measure(host.address));
  }
} finally {
  await Promise.all(hosts.map((host) => host.close()));
}
for (const [index, folder] of folders.entries()) {
  const of = (key) => results[index].map((result) => result[key]);
  console.log(`${folder}:`);
  console.log(`  time to the title (10 Mbit/s, 40 ms): ${spread(of('title'), 'ms', 0)}`);
  console.log(`  bytes loaded by then:                 ${spread(of('titleBytes'), 'MB', 2)}`);
  console.log(`  game frames a second (dive):          ${spread(of('fps'), '')}`);
  console.log(`  CPU of all the browser's processes:   ${spread(of('cpu'), '% of a core')}`);
  console.log(`  frames over ${LongFrameMs} ms in ${ThrottledSeconds} s at 6x throttling: ${spread(of('longFrames'), '', 0)}` +
              ` (longest gap ${spread(of('longest'), 'ms', 0)})`);
}
