#!/usr/bin/env python3
"""Makes a linked page ready to install and to play offline.

offline.py DIR NAME [--brotli BROTLI]

In DIR, for the page NAME.html (with NAME.js, .wasm, .data, NAME.webmanifest and the icons the
manifest and the page name):
- the build's digest, a SHA-256 over the names and bytes of all of them (the page's own stamp left
  blank), is stamped into NAME.html: its <meta name="zibbo-build"> and the address of NAME.js, which
  the page's loader passes on to the .wasm and .data (?v=DIGEST), so a page asks only for the files
  of its own build;
- NAME-sw.js, the service worker, is written from tools/web/service-worker.js with the digest and
  each file's own SHA-256, which it checks before it keeps a file;
- each file is written precompressed beside itself (FILE.gz, and FILE.br with --brotli), for a
  host that serves those with Content-Encoding.
Run after every link; running it again on its own output gives the same files (a test makes a
second build by changing a file and running it again).
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

STAMP = re.compile(r'(<meta name="zibbo-build" content=")[^"]*(">)')


def script_ref(name):
    return re.compile(r'(src="' + re.escape(name) + r'\.js)(\?v=[0-9a-f]*)?(")')


def stamp(html, name, digest):
    html, n = STAMP.subn(r'\g<1>' + digest + r'\g<2>', html)
    if n != 1:
        raise SystemExit(f'offline: {name}.html has no <meta name="zibbo-build"> (tools/web/shell.html)')
    html, n = script_ref(name).subn(r'\g<1>' + ('?v=' + digest if digest else '') + r'\g<3>', html)
    if n != 1:
        raise SystemExit(f'offline: {name}.html does not load {name}.js once')
    return html


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('dir')
    parser.add_argument('name')
    parser.add_argument('--brotli')
    args = parser.parse_args()
    d, name = args.dir, args.name
    path = lambda f: os.path.join(d, f)

    with open(path(f'{name}.webmanifest'), encoding='utf-8') as f:
        manifest = json.load(f)
    html = open(path(f'{name}.html'), encoding='utf-8').read()
    icons = [i['src'] for i in manifest.get('icons', [])]
    icons += re.findall(r'<link rel="(?:apple-touch-icon|icon)" href="([^"]+)"', html)
    files = [f'{name}.html', f'{name}.js', f'{name}.wasm', f'{name}.data', f'{name}.webmanifest']
    files += sorted(set(icons) - set(files))
    for f in files:
        if not os.path.isfile(path(f)):
            raise SystemExit(f'offline: the page needs {f}, which is not in {d}')

    digest = hashlib.sha256()
    for f in files:
        body = stamp(html, name, '').encode() if f == f'{name}.html' else open(path(f), 'rb').read()
        digest.update(f'{f}\0{len(body)}\0'.encode())
        digest.update(body)
    build = digest.hexdigest()[:16]
    with open(path(f'{name}.html'), 'w', encoding='utf-8') as f:
        f.write(stamp(html, name, build))

    template = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'service-worker.js')
    entries = [{'name': f, 'sha256': hashlib.sha256(open(path(f), 'rb').read()).hexdigest()} for f in files]
    worker = open(template, encoding='utf-8').read()
    worker = worker.replace("'@BUILD@'", json.dumps(build)).replace("'@PAGE@'", json.dumps(f'{name}.html'))
    worker = worker.replace("'@FILES@'", json.dumps(entries, indent=2))
    with open(path(f'{name}-sw.js'), 'w', encoding='utf-8') as f:
        f.write(worker)

    for f in files + [f'{name}-sw.js']:
        body = open(path(f), 'rb').read()
        with open(path(f + '.gz'), 'wb') as out:
            out.write(gzip.compress(body, 9, mtime=0))
        if args.brotli:
            subprocess.run([args.brotli, '--force', '--quality=11', f'--output={path(f + ".br")}', path(f)],
                           check=True)
    print(f'offline: {name}.html is build {build}; {len(files)} files kept by {name}-sw.js')


if __name__ == '__main__':
    sys.exit(main())
