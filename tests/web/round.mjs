// Browser test of the web build: serves build-web/ on 127.0.0.1, opens it in headless Chromium
// (Debian's, through puppeteer-core), waits for HOME in the console trace, clicks START on the
// canvas, taps until the round's result, checks the play states against the desktop order,
// checks a screenshot is not blank, reloads and checks the saved data came back.
//   node tests/web/round.mjs [BUILD_DIR] [SCREENSHOT.png]
// Every step waits for the trace event it needs, with generous limits (a loaded build machine
// draws a few frames a second in software); a failure prints the last trace lines and the page's
// errors, and leaves a screenshot of the page in BUILD_DIR/round-failed.png.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { openBrowser, serveBuild, watchFirstFrame } from './shot.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotFile = process.argv[3] || '';
const kLoadSeconds = 180; // a cold page: the wasm compiled and the packed files read
const kStepSeconds = 60; // anything a player would see within a second or two

// What the page said: its trace (the current load's) and everything else worth showing on failure.
const log = { trace: [], other: [], lastTrace: [] };
function listen(page, tag) {
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{')) {
      try {
        const event = JSON.parse(text);
        log.trace.push(event);
        log.lastTrace.push(event);
        if (log.lastTrace.length > 40) log.lastTrace.shift();
        return;
      } catch { /* not a trace line */ }
    }
    if (m.type() === 'error' || m.type() === 'warning' || m.type() === 'warn') log.other.push(`${tag} console ${m.type()}: ${text}`);
  });
  page.on('pageerror', (e) => log.other.push(`${tag} page error: ${e.message}`));
  page.on('requestfailed', (r) => log.other.push(`${tag} request failed: ${r.url()} ${r.failure()?.errorText || ''}`));
}

function fail(message) { throw new Error(message); }

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls test() until it holds; false after the time limit.
async function until(test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (test()) return true;
    if (Date.now() > end) return false;
    await sleep(50);
  }
}

async function waitFor(what, test, seconds = kStepSeconds) {
  if (!(await until(test, seconds))) fail(`timed out after ${seconds} s waiting for ${what}`);
}

// The trace events of a kind (with these fields), from trace line `from` on.
const events = (ev, fields = {}, from = 0) => log.trace.slice(from).filter((e) => e.ev === ev &&
  Object.entries(fields).every(([k, v]) => e[k] === v));
const states = (from = 0) => events('PlayState', {}, from).map((e) => e.value);

// Clicks at a point of the canvas given as fractions of its shown size.
async function tapCanvas(page, fx, fy) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + box.width * fx, box.y + box.height * fy);
}

// Presses a button where the trace says it came to rest (render pixels), as a player would: the
// latest report of that name after the trace line numbered `from`.
async function tapButton(page, name, from = 0) {
  let rect;
  await waitFor(`the ${name} button at rest`, () => {
    rect = log.trace.slice(from).findLast((e) => e.ev === 'button_rect' && e.name === name);
    return rect;
  });
  const size = events('resolution')[0] || { w: 640, h: 1136 };
  await tapCanvas(page, rect.x / size.w, rect.y / size.h);
}

// HOME has faded in; returns the trace line of PlayState HOME (its buttons are reported after it).
async function waitForHome(what, from = 0) {
  let home = -1;
  await waitFor(what, () => {
    home = log.trace.findIndex((e, i) => i >= from && e.ev === 'PlayState' && e.value === 'HOME');
    return home >= 0 && log.trace.some((e, i) => i > home && e.ev === 'fade' && e.phase === 'in_end');
  }, kLoadSeconds);
  return home;
}

// The first home screen of a run shows the banner of one of our games (the packed sample content
// has it on): it must come, and is closed by its CLOSE, as a player would.
async function closeBanner(page) {
  const shown = () => log.trace.findIndex((e) => e.ev === 'panel' && e.name === 'banner' && e.shown === true);
  await waitFor('the banner of one of our games', () => shown() >= 0);
  await tapButton(page, 'CLOSE', shown());
  await waitFor('the banner closing', () => events('panel', { name: 'banner', shown: false }).length > 0);
}

// The page's saved files (SDL's folder, kept in IndexedDB), path -> contents as text of bytes, read
// once the page's copy to IndexedDB (tools/web/shell.html) is idle, so they are what it stored.
const storedFiles = (page) => page.evaluate(async (seconds) => {
  if (typeof window.persisting !== 'boolean') return { error: 'the page has no "persisting" flag of its saved-data copy' };
  const end = performance.now() + seconds * 1000;
  while (window.persisting || window.persistAgain) {
    if (performance.now() > end) return { error: `the saved data was still being stored after ${seconds} s` };
    await new Promise((r) => setTimeout(r, 50));
  }
  const files = {};
  const walk = (dir) => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const p = `${dir}/${name}`;
      if (FS.isDir(FS.stat(p).mode)) walk(p);
      else files[p] = Array.from(FS.readFile(p)).join(',');
    }
  };
  walk('/libsdl');
  return { files };
}, kStepSeconds).then((r) => r.files || fail(r.error));

// How many colours a PNG shows (every 7th pixel), decoded by the page.
const colourCount = (page, png) => page.evaluate(async (b64) => {
  const img = new Image();
  img.src = `data:image/png;base64,${b64}`;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width; c.height = img.height;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
}, png.toString('base64'));

// The page's web client (zibbo_http_check.html): packed files through file:/// URLs, the page's
// own server, errors.
async function checkWebClient(browser, origin) {
  const checks = {};
  const page = await browser.newPage();
  listen(page, 'http check');
  page.on('console', (m) => {
    const [tag, name, outcome, ...rest] = m.text().split(' ');
    if (tag === 'http-check') checks[name] = name === 'done' ? 'done' : { outcome, detail: rest.join(' ') };
  });
  await page.goto(`${origin}/zibbo_http_check.html`, { waitUntil: 'load', timeout: kLoadSeconds * 1000 });
  await waitFor('the web client check', () => checks.done, kLoadSeconds);
  await page.close();
  const expect = { file: 'ok', missing_file: 'error', page: 'ok', not_found: 'error', post: 'ok', other_scheme: 'error' };
  for (const [name, outcome] of Object.entries(expect)) {
    if (!checks[name] || checks[name].outcome !== outcome) fail(`web client: ${name} gave ${JSON.stringify(checks[name])}, expected ${outcome}`);
  }
  if (!checks.not_found.detail.includes('404')) fail(`web client: a missing page gave "${checks.not_found.detail}"`);
  if (Number(checks.file.detail) < 100) fail('web client: the packed file came back short');
  console.log('web: the page\'s web client reads packed files and its server, and reports errors');
}

// START on the home screen (HOME at trace line `from`), then taps until the round is lost, then the
// result panel (after the house ad that covers every second round's end, closed by its CLOSE);
// returns the round's result event. A tap while the fox holds no piece (or is still turning at
// the edge) does nothing: each tap waits for its piece to drop, and the next for the fox to hold
// a new one.
async function playRound(page, from) {
  await tapButton(page, 'START', from);
  await waitFor('READY after START', () => states(from).includes('READY'));
  await waitFor('PLAY after READY', () => states(from).includes('PLAY'));
  const over = () => states(from).includes('GAMEOVER');
  // The fox flies in with a piece; each release makes the next one (piece_made).
  const held = () => events('piece_made', {}, from).length >= events('piece_released', {}, from).length;
  const end = Date.now() + 600000;
  for (let taps = 0; !over(); taps++) {
    if (taps >= 400 || Date.now() > end) fail(`no result after ${taps} taps`);
    const released = events('piece_released', {}, from).length;
    await tapCanvas(page, 0.5, 0.5);
    await until(() => over() || events('piece_released', {}, from).length > released, 3);
    await until(() => over() || held(), 15);
  }
  // No taps once the round is lost, but on buttons: the panels' buttons would take them.
  const resultShown = () => events('result', {}, from).length > 0 &&
    events('panel', { name: 'result', shown: true }, from).length > 0;
  const adAt = () => log.trace.findIndex((e, i) => i >= from && e.ev === 'panel' && e.name === 'ad' && e.shown);
  await waitFor('the result panel or a house ad', () => resultShown() || adAt() >= 0);
  if (!resultShown()) await tapButton(page, 'CLOSE', adAt());
  await waitFor('the result panel', resultShown);
  return events('result', {}, from)[0];
}

let page = null;
async function main() {
  const server = await serveBuild(buildDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { browser, close } = await openBrowser();
  try {
    await checkWebClient(browser, origin);

    page = await browser.newPage();
    page.setDefaultTimeout(kStepSeconds * 1000);
    page.setDefaultNavigationTimeout(kLoadSeconds * 1000);
    await page.setViewport({ width: 450, height: 800 });
    listen(page, 'game');
    await watchFirstFrame(page);
    await page.goto(`${origin}/zibbo.html?trace=1&seed=5`, { waitUntil: 'load' });
    let homeAt = await waitForHome('HOME');
    const first = events('first_frame')[0];
    const firstFrameMs = await page.evaluate(() => window.zibboFirstFrameMs);
    if (first && firstFrameMs) {
      console.log(`web: first frame ${Math.round(firstFrameMs)} ms after navigation ` +
        `(${Math.round(first.ms)} ms after the program started)`);
    }

    await closeBanner(page);
    // Sound off: a saved value that differs from its default, for the reload to bring back.
    const soundAtStart = events('pref_write', { name: 'SETTING_SOUND' })[0].value;
    const soundWrites = events('pref_write', { name: 'SETTING_SOUND' }).length;
    await tapButton(page, 'SOUND', homeAt);
    await waitFor('the sound setting saved', () => events('pref_write', { name: 'SETTING_SOUND' }).length > soundWrites);
    const soundOff = events('pref_write', { name: 'SETTING_SOUND' }).at(-1).value;
    if (soundOff === soundAtStart) fail('SOUND saved the same setting again');

    let result = await playRound(page, homeAt);
    console.log(`web: round over, score ${result.score}`);
    const order = ['HOME', 'READY', 'PLAY', 'GAMEOVER']; // as the desktop game traces a round
    const firstRound = states().slice(0, states().indexOf('GAMEOVER') + 1);
    const seen = firstRound.filter((s, i, all) => order.includes(s) && s !== all[i - 1]);
    if (seen.join(' ') !== order.join(' ')) fail(`play states ${seen.join(' ')}, expected ${order.join(' ')}`);
    // A best score above the default makes the reload's check count: a few more rounds for one.
    // (RESTART goes back to the home screen.)
    for (let round = 2; round <= 4 && !(Number(result.score) > 0); round++) {
      const from = log.trace.length;
      await tapButton(page, 'RESTART', log.trace.findLastIndex((e) => e.ev === 'panel' && e.name === 'result' && e.shown));
      result = await playRound(page, await waitForHome(`HOME after RESTART`, from));
      console.log(`web: round ${round} over, score ${result.score}`);
    }

    // A shown frame, not a blank page: the screenshot has many colours.
    const png = await page.screenshot({ type: 'png' });
    if (shotFile) writeFileSync(shotFile, png);
    const colours = await colourCount(page, png);
    if (colours < 50) fail(`the screenshot looks blank (${colours} colours)`);

    // Reload: the saved data (best score among it) comes back from the browser's storage.
    const savedBest = events('pref_write', { name: 'BEST_SCORE' }).at(-1).value; // as stored, encrypted
    const before = await storedFiles(page);
    if (Object.keys(before).length === 0) fail('the game saved nothing');
    log.trace = [];
    await page.reload({ waitUntil: 'load' });
    homeAt = await waitForHome('HOME after the reload');
    // The game writes its data back at start: the values it read are the ones it had saved.
    const bestAgain = events('pref_write', { name: 'BEST_SCORE' })[0];
    if (!bestAgain || bestAgain.value !== savedBest) fail('the best score did not survive the reload');
    const soundAgain = events('pref_write', { name: 'SETTING_SOUND' })[0];
    if (!soundAgain || soundAgain.value !== soundOff) fail('the sound setting did not survive the reload');
    const after = await storedFiles(page);
    for (const [file, bytes] of Object.entries(before)) {
      if (file.endsWith('.tmp')) continue;
      if (after[file] !== bytes) fail(`${file} did not survive the reload`);
    }
    console.log(`web: ${Object.keys(before).length} saved files survived the reload`);

    // A hidden page is the game going to the background: a round in play pauses.
    await closeBanner(page);
    await tapButton(page, 'START', homeAt);
    await waitFor('READY after START', () => states().includes('READY'));
    for (let taps = 0; !states().includes('PLAY'); taps++) {
      if (taps >= 10) fail('PLAY did not start after 10 taps in READY');
      await tapCanvas(page, 0.5, 0.5);
      await until(() => states().includes('PLAY'), 5);
    }
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('PAUSE when the page is hidden', () => states().includes('PAUSE'));
    console.log('web: browser test passed');
  } catch (e) {
    if (page) {
      const file = path.join(buildDir, 'round-failed.png');
      await page.screenshot({ path: file }).then(() => log.other.push(`screenshot of the page: ${file}`), () => {});
    }
    throw e;
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web: browser test FAILED: ${e.message}`);
  console.error(`web: the last ${log.lastTrace.length} trace lines:`);
  for (const line of log.lastTrace) console.error(`  ${JSON.stringify(line)}`);
  if (log.other.length) console.error('web: the page\'s errors and warnings (the last 20):');
  for (const line of log.other.slice(-20)) console.error(`  ${line}`);
  process.exit(1);
});
