// Browser checks of what the page does instead of a phone's or a desktop's own services:
// - the share screen: FACEBOOK through the browser's share sheet with the screenshot file
//   (navigator.share, faked: headless chromium on Linux has none), TWITTER through its web share
//   page in a new tab where the browser cannot share files, CHATTO through the clipboard (and the
//   by-hand box where the browser refuses), SAVE as a download with the album's file name;
// - analytics lines kept in the browser's storage across a reload;
// - the language from the browser (navigator.languages), ?lang= winning over it;
// - the in-game modal for the quit question and the communication-error alert, answered by
//   clicks on the canvas, and the goodbye screen after quitting;
// - touch as fingers, no page zoom or scroll, sound after the first tap, the catalogue with its
//   pictures.
//   node tests/web/features.test.mjs [BUILD_DIR]
// ZIBBO_WEB_SHOTS=DIR keeps screenshots of the share screen, the modal, the catalogue and the
// goodbye screen there.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { closeBanner, fail, has, indexOf, press, savedFiles, serve, shownFrames, since, tapCanvas, waitFor } from './helpers.mjs';
import { openBrowser } from './shot.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotDir = process.env.ZIBBO_WEB_SHOTS || '';
let lastTrace = [];

// Records the calls of the browser services the game uses; `fake` adds a share sheet that can
// share files and a clipboard (or one that refuses) where headless chromium has none.
function recordServices(fake) {
  const calls = { share: [], canShare: 0, open: [], copied: [], prompt: [], downloads: [] };
  window.zibboCalls = calls;
  if (fake.languages) {
    Object.defineProperty(navigator, 'languages', { configurable: true, get: () => fake.languages });
    Object.defineProperty(navigator, 'language', { configurable: true, get: () => fake.languages[0] });
  }
  if (fake.audioNeedsGesture) {
    // A phone browser's rule for sound, which headless chromium does not keep: a page's audio
    // starts suspended and resumes only while the player's gesture is fresh.
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) { super(...args); super.suspend(); }
      resume() {
        return navigator.userActivation.isActive ? super.resume()
          : Promise.reject(new DOMException('no gesture yet', 'NotAllowedError'));
      }
    };
  }
  if (fake.share) {
    navigator.canShare = (data) => { calls.canShare++; return !!(data && data.files && data.files.length); };
    navigator.share = async (data) => {
      const files = [];
      for (const f of data.files || []) {
        const head = Array.from(new Uint8Array(await f.slice(0, 8).arrayBuffer()));
        files.push({ name: f.name, type: f.type, size: f.size, head });
      }
      calls.share.push({ text: data.text, url: data.url, files });
    };
  }
  window.open = (url, target, features) => { calls.open.push({ url, target, features }); return null; };
  window.prompt = (message, text) => { calls.prompt.push({ message, text }); return null; };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) {
      const entry = { name: this.download };
      calls.downloads.push(entry);
      fetch(this.href).then((r) => r.blob()).then(async (b) => {
        entry.type = b.type;
        entry.size = b.size;
        entry.head = Array.from(new Uint8Array(await b.slice(0, 8).arrayBuffer()));
      });
    }
    return click.call(this);
  };
}

// Opens the game in a new page and waits for HOME; the trace lines are collected in `trace`.
async function openGame(browser, origin, { query = '', fake = {}, touch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800, hasTouch: touch, isMobile: touch });
  const trace = [];
  lastTrace = trace;
  const log = [];
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{')) {
      try { trace.push(JSON.parse(text)); } catch { /* not a trace line */ }
    } else {
      log.push(text);
    }
  });
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(recordServices, fake);
  await page.goto(`${origin}/zibbo.html?trace=1&seed=5${query}`, { waitUntil: 'load' });
  await waitFor('HOME', () => homeShown(trace), 60);
  return { page, trace, log };
}

const homeShown = (trace) => trace.some((e, i) => e.ev === 'fade' && e.phase === 'in_end' &&
  trace.slice(0, i).some((p) => p.ev === 'PlayState' && p.value === 'HOME'));
const homeAt = (trace) => indexOf(trace, { ev: 'PlayState', value: 'HOME' });
const calls = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.zibboCalls)));
// The game's main loop has stopped (emscripten's own record of it).
const stopped = (page) => page.evaluate(() => typeof Browser !== 'undefined' && !Browser.mainLoop.func);

async function shot(page, name) {
  if (!shotDir) return;
  await shownFrames(page);
  mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, name) });
}

const kPng = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const isPng = (head) => JSON.stringify(head) === JSON.stringify(kPng);
const kAlbumName = /^ZibboStack_\d{4}-\d{2}-\d{2}-\d{6}\.png$/;

// A round played by clicks until its result panel, then the share screen; returns the trace line
// where the share screen opened (its buttons are reported at rest after it). A tap while the fox
// holds no piece does nothing: each tap waits for its piece to drop, the next for a new piece.
async function playToShareScreen(page, trace) {
  await closeBanner(page, trace);
  await press(page, trace, 'START', { from: homeAt(trace) });
  const states = () => trace.filter((e) => e.ev === 'PlayState').map((e) => e.value);
  await waitFor('PLAY after START', () => states().includes('PLAY'), 20);
  // The fox flies in with a piece; each release makes the next one (piece_made).
  const count = (ev) => trace.filter((e) => e.ev === ev).length;
  const over = () => states().includes('GAMEOVER');
  const end = Date.now() + 120000;
  while (!over()) {
    if (Date.now() > end) fail('no result within two minutes of taps');
    const released = count('piece_released');
    await tapCanvas(page, 0.5, 0.5);
    await waitFor('the piece dropping', () => over() || count('piece_released') > released, 5).catch(() => {});
    await waitFor('the next piece', () => over() || count('piece_made') >= count('piece_released'), 15);
  }
  let result = -1;
  await waitFor('the result panel', () => (result = indexOf(trace, { ev: 'panel', name: 'result', shown: true })) >= 0, 30);
  await press(page, trace, 'SHARE', { from: result });
  let share = -1;
  await waitFor('the share screen', () => (share = indexOf(trace, { ev: 'panel', name: 'share', shown: true }, result)) >= 0, 10);
  return share;
}

async function shareScreen(browser, origin) {
  const { page, trace, log } = await openGame(browser, origin, { fake: { share: true } });
  const cdp = await page.target().createCDPSession();
  const downloads = mkdtempSync(path.join(tmpdir(), 'zibbo-downloads-'));
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.browserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  try {
    const shareAt = await playToShareScreen(page, trace);
    const pressShare = (name) => press(page, trace, name, { from: shareAt });
    await shot(page, 'share.png');

    // FACEBOOK: the share sheet gets the screenshot as a PNG file, the message and the address.
    let mark = trace.length;
    await pressShare('FACEBOOK');
    await waitFor('the share sheet', () => has(since(trace, mark), { ev: 'share_web', via: 'share_sheet' }), 5);
    await waitFor('the share sheet\'s files read', async () => (await calls(page)).share.length > 0, 5);
    let c = await calls(page);
    const post = trace.filter((e) => e.ev === 'share' && e.type === 'FACEBOOK').at(-1);
    if (c.share.length !== 1) fail(`the share sheet was asked ${c.share.length} times`);
    const [sheet] = c.share;
    if (sheet.text !== post.message || sheet.url !== post.url) fail(`the share sheet got ${JSON.stringify(sheet)} for ${JSON.stringify(post)}`);
    if (sheet.files.length !== 1 || sheet.files[0].type !== 'image/png' || !isPng(sheet.files[0].head) ||
        sheet.files[0].name !== path.basename(post.image)) fail(`the share sheet got the files ${JSON.stringify(sheet.files)}`);
    if (c.open.length) fail('FACEBOOK opened a page although the browser shares files');
    console.log(`web: FACEBOOK went to the share sheet with ${sheet.files[0].name} (${sheet.files[0].size} bytes)`);

    // TWITTER where the browser cannot share files: its web share page in a new tab.
    await page.evaluate(() => { delete navigator.share; delete navigator.canShare; });
    mark = trace.length;
    await pressShare('TWITTER');
    await waitFor('the web share page', () => has(since(trace, mark), { ev: 'open_url' }), 5);
    c = await calls(page);
    const opened = trace.filter((e) => e.ev === 'open_url').at(-1).url;
    if (!opened.startsWith('https://twitter.com/intent/tweet?text=')) fail(`TWITTER opened ${opened}`);
    if (c.open.length !== 1 || c.open[0].url !== opened || c.open[0].target !== '_blank' ||
        !/noopener/.test(c.open[0].features)) fail(`TWITTER's tab: ${JSON.stringify(c.open)}`);
    console.log('web: TWITTER opened its web share page in a new tab (noopener)');

    // CHATTO: the clipboard holds the message and the address, and the note says so.
    mark = trace.length;
    await pressShare('CHATTO');
    await waitFor('the clipboard\'s answer', () => has(since(trace, mark), { ev: 'clipboard' }), 5);
    if (!has(since(trace, mark), { ev: 'clipboard', copied: true })) fail('the clipboard refused the text');
    await waitFor('the "Copied!" note', () => since(trace, mark).some((e) => e.ev === 'toast' && e.text.startsWith('Copied!')), 5);
    await shot(page, 'copied.png');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== `${post.message} ${post.url}`) fail(`the clipboard holds "${copied}"`);
    console.log('web: CHATTO put the post on the clipboard and showed the note');

    // A clipboard that refuses: the text in a box to copy by hand, and no note.
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'clipboard', { configurable: true,
        value: { writeText: () => Promise.reject(new DOMException('refused', 'NotAllowedError')) } });
      document.execCommand = () => false;
    });
    await waitFor('the first note gone', () => has(since(trace, mark), { ev: 'toast_gone' }), 10);
    mark = trace.length;
    await pressShare('CHATTO');
    await waitFor('the clipboard\'s answer', () => has(since(trace, mark), { ev: 'clipboard' }), 5);
    c = await calls(page);
    if (!has(since(trace, mark), { ev: 'clipboard', copied: false })) fail('a refused copy was reported as copied');
    if (since(trace, mark).some((e) => e.ev === 'toast')) fail('a refused copy showed the "Copied!" note');
    if (c.prompt.length !== 1 || c.prompt[0].text !== `${post.message} ${post.url}`) fail(`the by-hand box: ${JSON.stringify(c.prompt)}`);
    console.log('web: a refused clipboard showed the text to copy by hand');

    // SAVE: a download with the album's name, then the "SAVED!" alert in the game.
    mark = trace.length;
    await pressShare('SAVE');
    await waitFor('the "SAVED!" alert', () => has(since(trace, mark), { ev: 'dialog', message: 'SAVED!' }), 5);
    await waitFor('the download read back', async () => (await calls(page)).downloads.every((d) => d.head), 10);
    c = await calls(page);
    const saved = since(trace, mark).find((e) => e.ev === 'gallery_save');
    if (c.downloads.length !== 1 || !kAlbumName.test(c.downloads[0].name) ||
        c.downloads[0].name !== path.basename(saved.path)) fail(`the download: ${JSON.stringify(c.downloads)} for ${saved.path}`);
    if (c.downloads[0].type !== 'image/png' || !isPng(c.downloads[0].head)) fail(`the download is not a PNG: ${JSON.stringify(c.downloads[0])}`);
    await waitFor('the downloaded file', () => existsSync(path.join(downloads, c.downloads[0].name)), 10);
    if (!isPng(Array.from(readFileSync(path.join(downloads, c.downloads[0].name)).subarray(0, 8)))) fail('the downloaded file is no PNG');
    const leftovers = await page.evaluate((p) => FS.analyzePath(p).exists, saved.path);
    if (leftovers) fail(`the saved picture stayed in the page's memory at ${saved.path}`);
    await shot(page, 'saved.png');
    await press(page, trace, 'DialogPositive', { from: mark });
    await waitFor('the alert answered', () => has(since(trace, mark), { ev: 'dialog_answer', message: 'SAVED!' }), 5);
    console.log(`web: SAVE downloaded ${c.downloads[0].name} (${c.downloads[0].size} bytes) and said SAVED!`);

    // A browser that does not start the download: no "SAVED!".
    await page.evaluate(() => { HTMLAnchorElement.prototype.click = () => { throw new Error('downloads blocked'); }; });
    mark = trace.length;
    const logMark = log.length;
    await pressShare('SAVE');
    await waitFor('the SAVE press', () => has(since(trace, mark), { ev: 'button', name: 'SAVE' }), 5);
    // The page says why right away; the game acts on the answer in the same frame.
    await waitFor('the refused download\'s message', () => log.slice(logMark).some((l) => l.includes('cannot download the picture')), 5);
    if (since(trace, mark).some((e) => e.ev === 'dialog' || e.ev === 'gallery_save')) fail('a download the browser refused said SAVED!');
    console.log('web: a refused download said nothing was saved');

    // Analytics: the lines are in the browser's storage and survive a reload.
    await waitFor('the copy to IndexedDB', () => has(since(trace, mark), { ev: 'data_stored', stored: true }), 10);
    const file = (files) => Object.keys(files).find((f) => f.endsWith('/analytics.jsonl'));
    const before = await savedFiles(page);
    const name = file(before);
    if (!name) fail(`no analytics file among the saved files: ${Object.keys(before).join(' ')}`);
    const text = (bytes) => Buffer.from(bytes.split(',').map(Number)).toString('utf8');
    const lines = text(before[name]).trim().split('\n').map((l) => JSON.parse(l));
    if (!lines.some((l) => l.param === 'result_share_save')) fail('the SAVE press is not among the analytics lines');
    trace.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitFor('HOME after the reload', () => homeShown(trace), 60);
    const after = await savedFiles(page);
    if (!after[name] || !text(after[name]).startsWith(text(before[name]))) fail('the analytics lines did not survive the reload');
    console.log(`web: ${lines.length} analytics lines survived the reload`);
  } finally {
    await page.close();
    rmSync(downloads, { recursive: true, force: true });
  }
}

// Fingers, the page's stillness, sound after the first tap, the catalogue, the alerts and the
// goodbye screen, in a page whose browser prefers simplified Chinese (as Hong Kong writes it).
async function touchModalQuit(browser, origin) {
  const { page, trace } = await openGame(browser, origin, { touch: true, fake: { languages: ['zh-Hans-HK', 'en'], audioNeedsGesture: true } });
  try {
    // No zoom, no scroll: the viewport forbids scaling, nothing takes the browser's touch
    // gestures, and a drag over the game moves no page.
    const still = await page.evaluate(() => ({
      viewport: document.querySelector('meta[name=viewport]').content,
      body: getComputedStyle(document.body).touchAction,
      canvas: getComputedStyle(document.getElementById('canvas')).touchAction,
      overflow: getComputedStyle(document.body).overflow,
    }));
    if (!/user-scalable=no/.test(still.viewport) || !/maximum-scale=1/.test(still.viewport)) fail(`the viewport lets the page zoom: ${still.viewport}`);
    if (still.body !== 'none' || still.canvas !== 'none' || still.overflow !== 'hidden') fail(`the page takes touch gestures: ${JSON.stringify(still)}`);

    // Sound waits for the first tap.
    const audio = () => trace.filter((e) => e.ev === 'audio_state').map((e) => e.state);
    if (audio().at(-1) !== 'suspended') fail(`the sound was ${audio().at(-1)} before any tap`);
    if (!has(trace, { ev: 'bgm', action: 'play' })) fail('no music was started at HOME');

    // A finger closes the banner, and the sound starts.
    await closeBanner(page, trace, { touch: true });
    await waitFor('the sound after the first tap', () => audio().at(-1) === 'running', 5);
    console.log('web: the sound started with the first tap');
    const box = await (await page.$('#canvas')).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width * 0.5, box.y + box.height * 0.6);
    await page.touchscreen.touchMove(box.x + box.width * 0.5, box.y + box.height * 0.1);
    await page.touchscreen.touchEnd();
    const scrolled = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, zoom: window.visualViewport.scale }));
    if (scrolled.x || scrolled.y || scrolled.zoom !== 1) fail(`a drag moved the page: ${JSON.stringify(scrolled)}`);
    console.log('web: the page neither zooms nor scrolls under a finger');

    // The catalogue comes from the packed content, pictures and all, opened by a finger.
    let mark = trace.length;
    await press(page, trace, 'OURGAMES', { touch: true, from: homeAt(trace) });
    await waitFor('the catalogue', () => has(since(trace, mark), { ev: 'panel', name: 'ourgames', shown: true }), 10);
    const presses = since(trace, mark).filter((e) => e.ev === 'button' && e.name === 'OURGAMES');
    if (presses.length !== 1) fail(`one tap of a finger pressed OURGAMES ${presses.length} times`);
    await waitFor('the catalogue\'s pictures', () => since(trace, mark).filter((e) => e.ev === 'http' && e.action === 'done' &&
      /\/ourgames\/[a-z]+\.png$/.test(e.url)).length >= 4, 10);
    const document = since(trace, mark).find((e) => e.ev === 'http' && e.action === 'done' && /ourgames\.json$/.test(e.url));
    if (!document || !document.url.startsWith('file:///')) fail('the catalogue was not read from the packed content');
    await shot(page, 'catalogue.png');
    console.log('web: the catalogue came from the packed content with its pictures');

    // The communication-error alert: the catalogue's document is gone.
    await press(page, trace, 'CLOSE', { touch: true, from: indexOf(trace, { ev: 'panel', name: 'ourgames', shown: true }, mark) });
    await waitFor('the catalogue closing', () => has(since(trace, mark), { ev: 'panel', name: 'ourgames', shown: false }), 5);
    await page.evaluate(() => FS.unlink('/assets/data/content/cdn/html5-common/ourgames.json'));
    mark = trace.length;
    await press(page, trace, 'OURGAMES', { touch: true, from: homeAt(trace) });
    await waitFor('the communication-error alert', () => since(trace, mark).some((e) => e.ev === 'dialog' &&
      e.message.includes('网络')), 10);
    await waitFor('its button at rest', () => has(since(trace, mark), { ev: 'button_rect', name: 'DialogPositive' }), 5);
    await shot(page, 'comm-error.png');
    await press(page, trace, 'DialogPositive', { touch: true, from: mark });
    await waitFor('the alert answered by a tap', () => has(since(trace, mark), { ev: 'dialog_answer' }), 5);
    console.log('web: the communication-error alert was drawn in the game and answered by a tap');

    // Escape on HOME: the quit question in the browser's language, in the game.
    mark = trace.length;
    await page.keyboard.press('Escape');
    await waitFor('the quit question', () => has(since(trace, mark), { ev: 'dialog' }), 5);
    const question = since(trace, mark).find((e) => e.ev === 'dialog');
    if (question.message !== '确定要退出游戏吗？') fail(`the quit question in the browser's language was "${question.message}"`);
    await waitFor('its buttons at rest', () => has(since(trace, mark), { ev: 'button_rect', name: 'DialogNegative' }), 5);
    await shot(page, 'quit-question.png');
    await press(page, trace, 'DialogNegative', { from: mark });
    await waitFor('the question answered', () => has(since(trace, mark), { ev: 'dialog_answer' }), 5);
    const stayed = await page.evaluate(() => getComputedStyle(document.getElementById('goodbye')).display);
    if (stayed !== 'none') fail('the goodbye screen showed after staying');

    // Quitting: the goodbye screen over the stopped game.
    mark = trace.length;
    await page.keyboard.press('Escape');
    await waitFor('the quit question again', () => has(since(trace, mark), { ev: 'dialog' }), 5);
    await press(page, trace, 'DialogPositive', { from: mark });
    const goodbyeShown = () => page.evaluate(() => getComputedStyle(document.getElementById('goodbye')).display === 'flex');
    await waitFor('the goodbye screen after quitting', goodbyeShown, 5);
    const words = await page.evaluate(() => [document.getElementById('goodbye').lang, document.getElementById('goodbye-again').textContent]);
    if (words[0] !== 'zh-Hans' || words[1] !== '再玩一次') fail(`the goodbye screen was not in the browser's language: ${words}`);
    if (!(await stopped(page))) fail('the game went on running after quitting');
    await shot(page, 'goodbye.png');
    // Its button plays again.
    trace.length = 0;
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.tap('#goodbye button')]);
    await waitFor('HOME after playing again', () => homeShown(trace), 60);
    console.log('web: quitting left the page on the goodbye screen, whose button plays again');
  } finally {
    await page.close();
  }
}

// ?lang= wins over the browser's language.
async function languageOverride(browser, origin) {
  const { page, trace } = await openGame(browser, origin, { query: '&lang=ko', fake: { languages: ['ja-JP'] } });
  try {
    await closeBanner(page, trace);
    const mark = trace.length;
    await page.keyboard.press('Escape');
    await waitFor('the quit question', () => has(since(trace, mark), { ev: 'dialog' }), 5);
    const { message } = since(trace, mark).find((e) => e.ev === 'dialog');
    if (message !== '게임을 종료하시겠습니까?') fail(`?lang=ko asked "${message}"`);
    console.log('web: ?lang= wins over the browser\'s language');
  } finally {
    await page.close();
  }
}

async function main() {
  const server = await serve(buildDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { browser, close } = await openBrowser();
  const started = Date.now();
  try {
    await touchModalQuit(browser, origin);
    await languageOverride(browser, origin);
    await shareScreen(browser, origin);
    console.log(`web: page feature test passed in ${Math.round((Date.now() - started) / 1000)} s`);
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web: page feature test FAILED: ${e.message}`);
  if (process.env.ZIBBO_WEB_DEBUG) for (const line of lastTrace.slice(-30)) console.error(JSON.stringify(line));
  process.exit(1);
});
