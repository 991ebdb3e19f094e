// Small helpers of the browser feature tests: waiting on the page's trace, tapping the canvas
// where the trace says a button rests, reading the page's saved files.
import { serveBuild } from './shot.mjs';

export const serve = (dir) => serveBuild(dir);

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
