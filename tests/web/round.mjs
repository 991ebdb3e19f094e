// Browser test of the web build: serves build-web/ on 127.0.0.1, opens it in headless Chromium
// (Debian's, through puppeteer-core), waits for HOME in the console trace, clicks START on the
// canvas, taps until the round's result, checks the play states against the desktop order,
// checks a screenshot is not blank, reloads and checks the saved data came back.
//   node tests/web/round.mjs [BUILD_DIR] [SCREENSHOT.png]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { openBrowser } from './shot.mjs';

let lastTrace = [];
const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotFile = process.argv[3] || '';
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

export function serve(dir = buildDir) {
  const server = createServer(async (req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname); // the build's files are flat
    try {
      const body = await readFile(path.join(dir, name));
      res.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export function fail(message) { throw new Error(message); }

export async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (test()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  fail(`timed out after ${seconds} s waiting for ${what}`);
}

// Clicks at a point of the canvas given as fractions of its shown size.
export async function tapCanvas(page, fx, fy) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + box.width * fx, box.y + box.height * fy);
}

// The first home screen shows the banner of one of our games: it is closed where the trace says
// its CLOSE came to rest (render pixels of the reference 640 x 1136 screen), as a player would.
export async function closeBanner(page, trace) {
  const end = Date.now() + 10000;
  let rect;
  while (Date.now() < end && !rect) {
    const shown = trace.findIndex((e) => e.ev === 'panel' && e.name === 'banner' && e.shown === true);
    if (shown >= 0) rect = trace.slice(shown).find((e) => e.ev === 'button_rect' && e.name === 'CLOSE');
    if (!rect) await new Promise((r) => setTimeout(r, 100));
  }
  if (!rect) return; // no banner this time
  const size = trace.find((e) => e.ev === 'resolution') || { w: 640, h: 1136 };
  await tapCanvas(page, rect.x / size.w, rect.y / size.h);
  await waitFor('the banner closing', () => trace.some((e) => e.ev === 'panel' && e.name === 'banner' && e.shown === false), 5);
}

// The page's saved files (SDL's folder, kept in IndexedDB), path -> contents as text of bytes.
export const savedFiles = (page) => page.evaluate(() => {
  const out = {};
  const walk = (dir) => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const p = `${dir}/${name}`;
      if (FS.isDir(FS.stat(p).mode)) walk(p);
      else out[p] = Array.from(FS.readFile(p)).join(',');
    }
  };
  walk('/libsdl');
  return out;
});

async function main() {
  const server = await serve();
  const { browser, close } = await openBrowser();
  let trace = [];
  let firstFrameAt = 0;
  lastTrace = trace;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 450, height: 800 });
    page.on('console', (m) => {
      const text = m.text();
      if (text.startsWith('{')) {
        try { trace.push(JSON.parse(text)); } catch { /* not a trace line */ }
        if (!firstFrameAt && trace.length && trace.at(-1).ev === 'first_frame') firstFrameAt = Date.now();
      }
    });
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    const url = `http://127.0.0.1:${server.address().port}/zibbo.html?trace=1&seed=5`;
    const states = () => trace.filter((e) => e.ev === 'PlayState').map((e) => e.value);
    const homeShown = () => trace.some((e, i) => e.ev === 'fade' && e.phase === 'in_end' &&
      trace.slice(0, i).some((p) => p.ev === 'PlayState' && p.value === 'HOME'));

    // The page's web client first (zibbo_http_check.html): packed files through file:///
    // URLs, the page's own server, errors.
    const checks = {};
    const checkPage = await browser.newPage();
    checkPage.on('console', (m) => {
      const [tag, name, outcome, ...rest] = m.text().split(' ');
      if (tag === 'http-check') checks[name] = name === 'done' ? 'done' : { outcome, detail: rest.join(' ') };
    });
    await checkPage.goto(`http://127.0.0.1:${server.address().port}/zibbo_http_check.html`, { waitUntil: 'load' });
    await waitFor('the web client check', () => checks.done, 30);
    await checkPage.close();
    const expect = { file: 'ok', missing_file: 'error', page: 'ok', not_found: 'error', post: 'ok', other_scheme: 'error' };
    for (const [name, outcome] of Object.entries(expect)) {
      if (!checks[name] || checks[name].outcome !== outcome) fail(`web client: ${name} gave ${JSON.stringify(checks[name])}, expected ${outcome}`);
    }
    if (!checks.not_found.detail.includes('404')) fail(`web client: a missing page gave "${checks.not_found.detail}"`);
    if (Number(checks.file.detail) < 100) fail('web client: the packed file came back short');
    console.log('web: the page\'s web client reads packed files and its server, and reports errors');

    const navigated = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('HOME', homeShown, 60);
    const first = trace.find((e) => e.ev === 'first_frame');
    if (first) {
      console.log(`web: first frame ${firstFrameAt - navigated} ms after navigation ` +
        `(${Math.round(first.ms)} ms after the program started)`);
    }

    await closeBanner(page, trace);
    await new Promise((r) => setTimeout(r, 500)); // the buttons settle
    await tapCanvas(page, 0.5, 0.757); // START
    await waitFor('READY after START', () => states().includes('READY'), 10);
    const end = Date.now() + 180000;
    while (!states().includes('GAMEOVER')) {
      if (Date.now() > end) fail('no result within three minutes of taps');
      await tapCanvas(page, 0.5, 0.5);
      await new Promise((r) => setTimeout(r, 700));
    }
    // No taps once the round is lost: the result panel's buttons would take them.
    await waitFor('the result panel', () => trace.some((e) => e.ev === 'result') &&
      trace.some((e) => e.ev === 'panel' && e.name === 'result' && e.shown), 30);
    const result = trace.find((e) => e.ev === 'result');
    console.log(`web: round over, score ${result.score}, best ${result.best}`);
    const order = ['HOME', 'READY', 'PLAY', 'GAMEOVER']; // as the desktop game traces a round
    const seen = states().filter((s, i, all) => order.includes(s) && s !== all[i - 1]);
    if (seen.join(' ') !== order.join(' ')) fail(`play states ${seen.join(' ')}, expected ${order.join(' ')}`);

    // A shown frame, not a blank page: the screenshot has many colours.
    const png = await page.screenshot({ type: 'png' });
    if (shotFile) await import('node:fs').then((fs) => fs.writeFileSync(shotFile, png));
    const colours = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seenColours = new Set();
      for (let i = 0; i < d.length; i += 4 * 7) seenColours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return seenColours.size;
    }, png.toString('base64'));
    if (colours < 50) fail(`the screenshot looks blank (${colours} colours)`);

    // Reload: the saved data (best score among it) comes back from the browser's storage.
    const bestWrites = () => trace.filter((e) => e.ev === 'pref_write' && e.name === 'BEST_SCORE');
    const savedBest = bestWrites().at(-1).value; // as stored, encrypted
    await new Promise((r) => setTimeout(r, 1500)); // the store to IndexedDB finishes
    const before = await savedFiles(page);
    if (Object.keys(before).length === 0) fail('the game saved nothing');
    trace = [];
    await page.reload({ waitUntil: 'load' });
    await waitFor('HOME after the reload', homeShown, 60);
    // The game writes its data back at start: the best score it read is the one it had saved.
    const bestAgain = bestWrites()[0];
    if (!bestAgain || bestAgain.value !== savedBest) fail('the best score did not survive the reload');
    const after = await savedFiles(page);
    for (const [file, bytes] of Object.entries(before)) {
      if (file.endsWith('.tmp')) continue;
      if (after[file] !== bytes) fail(`${file} did not survive the reload`);
    }
    console.log(`web: ${Object.keys(before).length} saved files survived the reload`);

    // A hidden page is the game going to the background: a round in play pauses.
    await new Promise((r) => setTimeout(r, 500));
    await closeBanner(page, trace);
    await new Promise((r) => setTimeout(r, 500));
    await tapCanvas(page, 0.5, 0.757); // START
    await waitFor('READY after START', () => states().includes('READY'), 10);
    await tapCanvas(page, 0.5, 0.5);
    await waitFor('PLAY', () => states().includes('PLAY'), 10);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('PAUSE when the page is hidden', () => states().includes('PAUSE'), 5);
    console.log('web: browser test passed');
  } finally {
    await close();
    server.close();
  }
}

// Run as a program (not when another test imports the helpers above).
if (import.meta.url === `file://${process.argv[1]}`) {
  main().catch((e) => {
    console.error(`web: browser test FAILED: ${e.message}`);
    if (process.env.ZIBBO_WEB_DEBUG) for (const line of lastTrace.slice(-25)) console.error(JSON.stringify(line));
    process.exit(1);
  });
}
