// Opens the browser build in headless Chromium (Debian's, found on PATH), prints the page's
// console, waits, and saves a screenshot:
//   node tests/web/shot.mjs URL OUT.png [SECONDS]
// Needs puppeteer-core (npm install in tests/web); it downloads no browser.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

// Serves a build folder (its files are flat) on 127.0.0.1, at a free port or `port`; resolves to the
// server. As a host should serve the page: a file's precompressed copy (FILE.br, FILE.gz, written by
// the build) where the browser accepts that encoding, and every answer revalidated (no-cache).
// `server.serveFrom(dir)` serves another folder from then on; `server.stop()` closes it and every
// connection; `server.served` lists what went out ({ name, encoding }).
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json' };
export function serveBuild(buildDir, { port = 0 } = {}) {
  let dir = buildDir;
  const served = [];
  const server = createServer(async (req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    const headers = { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    const accepted = String(req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz'], ['identity', '']]) {
      if (suffix && !accepted.includes(encoding)) continue;
      let body;
      try { body = await readFile(path.join(dir, name + suffix)); } catch { continue; }
      if (suffix) Object.assign(headers, { 'Content-Encoding': encoding, Vary: 'Accept-Encoding' });
      served.push({ name, encoding });
      res.writeHead(200, headers);
      res.end(body);
      return;
    }
    res.writeHead(404).end();
  });
  server.served = served;
  server.serveFrom = (other) => { dir = other; };
  server.stop = () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// Headless chromium drawing with SwiftShader (no GPU or display needed), with a profile of its own.
// No background traffic; shared memory in /tmp (a container's /dev/shm is often tiny). Generous
// time limits: a loaded build machine can take long to start a browser.
// `extraArgs`: more of chromium's switches (e.g. its autoplay policy).
export async function openBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'zibbo-chromium-'));
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--no-first-run',
    '--disable-dev-shm-usage', `--user-data-dir=${profile}`, ...extraArgs];
  // The sandbox needs an unprivileged user; only root goes without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: 'new', args,
    timeout: 120000, protocolTimeout: 300000 });
  const close = async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); };
  return { browser, close };
}

// Notes in the page when the game traces its first frame (needs ?trace=1): window.zibboFirstFrameMs
// is performance.now() then, milliseconds since the navigation started.
export function watchFirstFrame(page) {
  return page.evaluateOnNewDocument(() => {
    const log = console.log;
    console.log = function (...args) {
      if (window.zibboFirstFrameMs === undefined && typeof args[0] === 'string' &&
          args[0].includes('"ev":"first_frame"')) window.zibboFirstFrameMs = performance.now();
      return log.apply(this, args);
    };
  });
}

async function main() {
  const [url, out, seconds = '8'] = process.argv.slice(2);
  if (!url || !out) { console.error('usage: node tests/web/shot.mjs URL OUT.png [SECONDS]'); process.exit(2); }
  const { browser, close } = await openBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 450, height: 800 });
    page.on('console', (m) => console.log(`console: ${m.text()}`));
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await page.goto(url, { waitUntil: 'load' });
    await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
    await page.screenshot({ path: out });
  } finally {
    await close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) main().catch((e) => { console.error(e); process.exit(1); });
