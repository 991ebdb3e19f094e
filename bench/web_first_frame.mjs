// Time from navigation to the game's first rendered frame in headless Chromium (SwiftShader), over
// LOADS cold loads of the page: each in a fresh incognito context (no HTTP cache, empty storage),
// served from 127.0.0.1. Per load: performance.now() when the page logs the trace's first_frame
// line (milliseconds since the navigation started), and that line's own `ms` (since the program
// started, i.e. after the wasm and the packed files were loaded).
//   node bench/web_first_frame.mjs [BUILD_DIR] [LOADS]     (defaults: build-web, 10)
// Needs puppeteer-core in tests/web/node_modules (tools/web.sh --test installs it).
import path from 'node:path';
import { openBrowser, serveBuild, watchFirstFrame } from '../tests/web/shot.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const loads = Number(process.argv[3] || 10);

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function oneLoad(browser, url) {
  const context = await browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 450, height: 800 });
    let programMs;
    page.on('console', (m) => {
      const text = m.text();
      if (programMs === undefined && text.includes('"ev":"first_frame"')) programMs = JSON.parse(text).ms;
    });
    await watchFirstFrame(page);
    await page.goto(url, { waitUntil: 'load', timeout: 180000 });
    await page.waitForFunction(() => window.zibboFirstFrameMs !== undefined, { timeout: 180000, polling: 50 });
    const pageMs = await page.evaluate(() => window.zibboFirstFrameMs);
    const until = Date.now() + 10000;
    while (programMs === undefined && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
    return { pageMs, programMs };
  } finally {
    await context.close();
  }
}

async function main() {
  const server = await serveBuild(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/zibbo.html?trace=1&seed=1`;
  const { browser, close } = await openBrowser();
  try {
    await oneLoad(browser, url); // warms the browser itself up; not counted
    const runs = [];
    for (let i = 0; i < loads; i++) {
      const r = await oneLoad(browser, url);
      runs.push(r);
      console.log(`load ${i + 1}: first frame ${Math.round(r.pageMs)} ms after navigation, ` +
        `${Math.round(r.programMs)} ms after the program started`);
    }
    const page = runs.map((r) => r.pageMs), program = runs.map((r) => r.programMs);
    console.log(`first frame after navigation: median ${Math.round(median(page))} ms ` +
      `(${Math.round(Math.min(...page))}-${Math.round(Math.max(...page))}) over ${loads} cold loads`);
    console.log(`first frame after the program started (trace ms): median ${Math.round(median(program))} ms ` +
      `(${Math.round(Math.min(...program))}-${Math.round(Math.max(...program))})`);
  } finally {
    await close();
    server.close();
  }
}

main().catch((e) => { console.error(`web_first_frame: ${e.message}`); process.exit(1); });
