// Small helpers of the browser feature tests: waiting on the page's trace, pressing buttons where
// the trace says they came to rest, reading the page's saved files. Nothing here waits a fixed
// time: every wait is for an event (or a state of the page) with a limit.
import { serveBuild } from './shot.mjs';

export const serve = (dir) => serveBuild(dir);

export function fail(message) { throw new Error(message); }

// Polls `test` (which may be async) until it holds; fails after `seconds`.
export async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await test()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail(`timed out after ${seconds} s waiting for ${what}`);
}

export const since = (trace, mark) => trace.slice(mark);
export const has = (events, fields) => events.some((e) => Object.entries(fields).every(([k, v]) => e[k] === v));
// The index of the first event with these fields from `from` on (-1: none yet).
export const indexOf = (trace, fields, from = 0) => {
  const i = since(trace, from).findIndex((e) => Object.entries(fields).every(([k, v]) => e[k] === v));
  return i < 0 ? -1 : from + i;
};

// Two of the browser's frames: what the game drew is on the canvas (for screenshots).
export const shownFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Clicks at a point of the canvas given as fractions of its shown size (taps during play, which
// aim at no button).
export async function tapCanvas(page, fx, fy) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + box.width * fx, box.y + box.height * fy);
}

// Presses the button `name` where the trace says it came to rest (a `button_rect` at or after
// trace line `from`, the latest of them: render pixels, origin top-left), by a click or a finger.
export async function press(page, trace, name, { from = 0, touch = false, seconds = 10 } = {}) {
  let rect;
  await waitFor(`the button ${name} at rest`, () => {
    rect = since(trace, from).findLast((e) => e.ev === 'button_rect' && e.name === name);
    return rect;
  }, seconds);
  const size = trace.find((e) => e.ev === 'resolution') || fail('no resolution in the trace');
  const box = await (await page.$('#canvas')).boundingBox();
  const x = box.x + box.width * (rect.x / size.w), y = box.y + box.height * (rect.y / size.h);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// The first home screen of a run shows the banner of one of our games (the packed sample content
// has it on): it must come, and is closed by its CLOSE, as a player would.
export async function closeBanner(page, trace, { touch = false } = {}) {
  let shown = -1;
  await waitFor('the banner of one of our games', () => (shown = indexOf(trace, { ev: 'panel', name: 'banner', shown: true })) >= 0, 30);
  await press(page, trace, 'CLOSE', { from: shown, touch });
  await waitFor('the banner closing', () => indexOf(trace, { ev: 'panel', name: 'banner', shown: false }, shown) >= 0, 10);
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
