// The page as a web app a phone installs: its manifest as the browser reads it (no errors, the
// icons fetched at their sizes), the files served compressed, the service worker keeping this
// build's files; a second visit with the server gone and the browser offline, where a round
// starts; then a second build (one file changed, so another digest) on the same address: the next
// load still runs the first build whole, and once the new build's files are all kept, the load
// after runs the new one whole, never a mix of the two.
//   node tests/web/offline.test.mjs [BUILD_DIR]
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeBanner, fail, indexOf, press, waitFor } from './helpers.mjs';
import { openBrowser, serveBuild } from './shot.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kPageFiles = /^zibbo(\.html|\.js|\.wasm|\.data|\.webmanifest|-icon-.*\.png)$/; // not the .br and .gz: made again
let trace = [];

const buildOf = (page) => page.evaluate(() => document.querySelector('meta[name=zibbo-build]').content);
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('zibbo-')));
const homeShown = () => trace.some((e, i) => e.ev === 'fade' && e.phase === 'in_end' &&
  trace.slice(0, i).some((p) => p.ev === 'PlayState' && p.value === 'HOME'));

// Loads (or reloads) the page and waits for HOME; returns what the page's own files came as:
// name -> { version (the ?v= it asked for), fromWorker, encoding, body (of the script) }.
async function load(page, action) {
  const files = {};
  const seen = (r) => {
    const url = new URL(r.url());
    const name = path.basename(url.pathname);
    if (!/^zibbo\.(js|wasm|data)$/.test(name)) return;
    files[name] = { version: url.searchParams.get('v'), fromWorker: r.fromServiceWorker(),
      encoding: r.headers()['content-encoding'] || '', body: name === 'zibbo.js' ? r.text() : null };
  };
  page.on('response', seen);
  trace = [];
  try {
    await action();
    await waitFor('HOME', homeShown, 120);
  } finally {
    page.off('response', seen);
  }
  for (const f of Object.values(files)) f.body = f.body && (await f.body);
  if (Object.keys(files).length !== 3) fail(`the page loaded ${Object.keys(files).join(' ')}, not its script, wasm and data`);
  return files;
}

// Every file of one load is of `build`: asked for with ?v=build and, where `fromWorker`, answered
// by the service worker.
function sameBuild(files, build, fromWorker) {
  for (const [name, f] of Object.entries(files)) {
    if (f.version !== build) fail(`${name} was asked for as build ${f.version}, in a page of build ${build}`);
    if (fromWorker && !f.fromWorker) fail(`${name} came from the network, not from the kept files`);
  }
}

async function manifestRead(page, origin) {
  const cdp = await page.target().createCDPSession();
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  if (!url.endsWith('/zibbo.webmanifest')) fail(`the page names the manifest ${url}`);
  if (errors.length) fail(`the manifest has errors: ${JSON.stringify(errors)}`);
  const m = JSON.parse(data);
  const want = { name: 'Zibbo Stack', short_name: 'Zibbo', display: 'fullscreen', orientation: 'portrait' };
  for (const [k, v] of Object.entries(want)) if (m[k] !== v) fail(`the manifest's ${k} is ${m[k]}, not ${v}`);
  if (!/^#[0-9a-f]{6}$/.test(m.theme_color) || !/^#[0-9a-f]{6}$/.test(m.background_color)) fail('the manifest has no theme and background colours');
  const touchIcon = await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').getAttribute('href'));
  const icons = [...m.icons, { src: touchIcon, sizes: '180x180', purpose: 'any' }];
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable', '180x180 any']) {
    if (!icons.some((i) => `${i.sizes} ${i.purpose}` === want)) fail(`no ${want} icon`);
  }
  // Each icon is a PNG of the size it claims.
  for (const icon of icons) {
    const got = await page.evaluate(async (src) => {
      const r = await fetch(src);
      const bitmap = await createImageBitmap(await r.blob());
      return { status: r.status, type: r.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}` };
    }, new URL(icon.src, `${origin}/`).href);
    if (got.status !== 200 || got.type !== 'image/png' || got.size !== icon.sizes) fail(`the icon ${icon.src}: ${JSON.stringify(got)}`);
  }
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) fail(`the browser would not install the page: ${JSON.stringify(installabilityErrors)}`);
  await cdp.detach();
  console.log(`web: the manifest reads without errors; ${icons.length} icons at their sizes; installable`);
}

// A second build: the page's files copied and one changed, then made ready as the build does.
function secondBuild() {
  const dir = mkdtempSync(path.join(tmpdir(), 'zibbo-second-build-'));
  for (const f of readdirSync(buildDir)) if (kPageFiles.test(f)) copyFileSync(path.join(buildDir, f), path.join(dir, f));
  appendFileSync(path.join(dir, 'zibbo.js'), '\n// the second build\n');
  execFileSync('python3', [path.join(root, 'tools/web/offline.py'), dir, 'zibbo'], { stdio: 'ignore' });
  return dir;
}

async function main() {
  let server = await serveBuild(buildDir);
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const address = `${origin}/zibbo.html?trace=1&seed=3`;
  const { browser, close } = await openBrowser();
  let second = '';
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 450, height: 800 });
    page.on('console', (m) => {
      const text = m.text();
      if (text.startsWith('{')) try { trace.push(JSON.parse(text)); } catch { /* not a trace line */ }
    });
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));

    // First visit: from the network, compressed where the browser accepts it.
    const first = await load(page, () => page.goto(address, { waitUntil: 'load' }));
    const build = await buildOf(page);
    if (!/^[0-9a-f]{16}$/.test(build)) fail(`the page carries no build digest: "${build}"`);
    sameBuild(first, build, false);
    const wasm = server.served.find((s) => s.name === 'zibbo.wasm');
    if (!wasm || wasm.encoding === 'identity') fail(`the wasm went out uncompressed: ${JSON.stringify(wasm)}`);
    await manifestRead(page, origin);
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 120000 });
    const kept = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('zibbo-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    });
    if (JSON.stringify(await cacheNames(page)) !== JSON.stringify([`zibbo-${build}`])) fail(`the kept caches are ${await cacheNames(page)}`);
    for (const f of ['zibbo.html', 'zibbo.js', 'zibbo.wasm', 'zibbo.data', 'zibbo.webmanifest']) {
      if (!kept.includes(f)) fail(`the service worker did not keep ${f}: ${kept.join(' ')}`);
    }
    console.log(`web: build ${build} (${wasm.encoding} on the wire) is kept whole: ${kept.length} files`);

    // Second visit with no network: the server is gone and the browser offline. A round starts.
    await server.stop();
    await page.setOfflineMode(true);
    const offline = await load(page, () => page.reload({ waitUntil: 'load' }));
    sameBuild(offline, build, true);
    await closeBanner(page, trace);
    await press(page, trace, 'START', { from: indexOf(trace, { ev: 'PlayState', value: 'HOME' }) });
    await waitFor('READY after START, offline', () => indexOf(trace, { ev: 'PlayState', value: 'READY' }) >= 0, 30);
    console.log('web: with the server gone and the browser offline the page started again and a round began');

    // A new build on the same address.
    second = secondBuild();
    await page.setOfflineMode(false);
    server = await serveBuild(second, { port });
    const stillFirst = await load(page, () => page.reload({ waitUntil: 'load' }));
    if (await buildOf(page) !== build) fail('the load that found the new build did not run the kept one');
    sameBuild(stillFirst, build, true);
    let kept2 = [];
    await waitFor('the new build kept in place of the old', async () => {
      kept2 = await cacheNames(page);
      return kept2.length === 1 && kept2[0] !== `zibbo-${build}`;
    }, 120);
    const next = await load(page, () => page.reload({ waitUntil: 'load' }));
    const build2 = await buildOf(page);
    if (`zibbo-${build2}` !== kept2[0]) fail(`the page after the update is build ${build2}, the kept one ${kept2[0]}`);
    sameBuild(next, build2, true);
    if (!next['zibbo.js'].body.includes('// the second build')) fail('the new build\'s page ran the old script');
    if (stillFirst['zibbo.js'].body.includes('// the second build')) fail('the old build\'s page ran the new script');
    console.log(`web: build ${build2} replaced ${build} whole on the next visit, never a mix`);
  } finally {
    await close();
    await server.stop();
    if (second) rmSync(second, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web: offline test FAILED: ${e.message}`);
  for (const line of trace.slice(-20)) console.error(`  ${JSON.stringify(line)}`);
  process.exit(1);
});
