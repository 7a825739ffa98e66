// What the browser test and the figures share: the page served as any static
// host would serve it, and headless Chromium started for a machine without
// network.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.txt': 'text/plain' };

// Serves pageDir at / and, when given, fixturesDir at /fixtures/ on a free
// port of 127.0.0.1; resolves to the server and its origin.
export async function serve(pageDir, fixturesDir = null) {
  const server = createServer((req, res) => {
    let path;
    try { path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)); } catch { path = ''; }
    path = path.replace(/^(\.\.[/\\])+/, '');
    const file = fixturesDir && path.startsWith('/fixtures/') ? join(fixturesDir, path.slice('/fixtures/'.length))
      : join(pageDir, path === '/' ? 'index.html' : path);
    if (!path.startsWith('/') || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// Chromium's headless shell ($CHROMIUM, else Debian's) with a fresh profile
// in profileDir; as root it cannot use its sandbox.
export function launch(profileDir, extraArgs = []) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium-headless-shell',
    headless: 'shell', args, userDataDir: profileDir });
}
