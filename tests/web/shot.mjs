// Opens the browser build in headless Chromium (Debian's, found on PATH), prints the page's
// console, waits, and saves a screenshot:
//   node tests/web/shot.mjs URL OUT.png [SECONDS]
// Needs puppeteer-core (npm install in tests/web); it downloads no browser.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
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

// `extraArgs`: more of chromium's switches (e.g. its autoplay policy).
export async function openBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'zibbo-chromium-'));
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--no-first-run',
    `--user-data-dir=${profile}`, ...extraArgs];
  // The sandbox needs an unprivileged user; only root goes without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: 'new', args });
  const close = async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); };
  return { browser, close };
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
