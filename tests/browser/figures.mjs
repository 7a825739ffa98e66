// The page's figures for the README, measured in headless Chromium (not a
// test: nothing here fails on a number):
//   node figures.mjs PAGE_DIR [SCREENSHOT.png]
// the page's files and their gzipped size; from navigation to the first
// frame drawn (the key that starts it pressed as soon as the page can take
// it), and from a key pressed a second after the page is up; ten seconds of
// play at the game's pace: frames shown, and the time the page's own work
// (the game's frames, drawing the canvas and feeding the sound) took of one
// core; then, if asked, a screenshot of the whole page.
import { readdirSync, readFileSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from './harness.mjs';

const [pageDir, screenshot] = process.argv.slice(2);
let total = 0, gz = 0;
for (const f of readdirSync(pageDir)) {
  const bytes = readFileSync(join(pageDir, f));
  total += statSync(join(pageDir, f)).size;
  gz += gzipSync(bytes, { level: 9 }).length;
  console.log(`file ${f}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
}
console.log(`files: ${(total / 1e6).toFixed(2)} MB, ${(gz / 1e6).toFixed(2)} MB gzipped`);

const { server, origin } = await serve(pageDir);
const profile = mkdtempSync(join(tmpdir(), 'vorlumen-figures-'));
const browser = await launch(profile);
const page = await browser.newPage();
await page.setViewport({ width: 1400, height: 1000 });
// Times every display callback of the page (its whole work: the game's frame,
// the canvas, the sound) and counts the pictures drawn.
await page.evaluateOnNewDocument(() => {
  window.figures = { busy: 0, refreshes: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    cb(t);
    window.figures.busy += performance.now() - t0;
    ++window.figures.refreshes;
  });
});
await page.goto(`${origin}/?seed=7&debug`);
await page.waitForFunction(() => document.getElementById('seed').textContent !== '', { polling: 1 });
await page.keyboard.press('KeyX');
await page.waitForFunction(() => performance.getEntriesByName('vorlumen-first-frame').length > 0, { polling: 1 });
const start = await page.evaluate(() => {
  const ready = performance.getEntriesByType('resource').find((e) => e.name.endsWith('vorlumen.wasm'));
  return { first: performance.getEntriesByName('vorlumen-first-frame')[0].startTime, wasm: ready && ready.responseEnd };
});
console.log(`navigation to the first frame: ${start.first.toFixed(0)} ms (the wasm file loaded at ${start.wasm.toFixed(0)} ms)`);
// A player's key, a second after the page is up, to the first frame.
{
  const again = await browser.newPage();
  await again.evaluateOnNewDocument(() => addEventListener('keydown', (e) => { window.keyAt ??= e.timeStamp; }, true));
  await again.goto(`${origin}/?seed=7&debug`);
  await again.waitForFunction(() => document.getElementById('seed').textContent !== '', { polling: 1 });
  await new Promise((r) => setTimeout(r, 1000));
  await again.keyboard.press('KeyX');
  await again.waitForFunction(() => performance.getEntriesByName('vorlumen-first-frame').length > 0, { polling: 1 });
  const ms = await again.evaluate(() => performance.getEntriesByName('vorlumen-first-frame')[0].startTime - window.keyAt);
  console.log(`a key a second after the page is up, to the first frame: ${ms.toFixed(0)} ms`);
  await again.close();
}

const counted = () => page.evaluate(() => {
  let shown = 0;
  const present = Module.page.present;
  Module.page.present = (p) => { ++shown; present(p); };
  window.figures.shown = () => shown;
  window.figures.busy = 0;
  window.figures.refreshes = 0;
  return performance.now();
});
const t0 = await counted();
// The battle (HP held by debug), with the heart moving, for most of the time.
await page.keyboard.press('KeyZ');
await new Promise((r) => setTimeout(r, 3000));
await page.keyboard.press('KeyZ');
await page.keyboard.down('ArrowRight');
await new Promise((r) => setTimeout(r, 7000));
if (screenshot) await page.screenshot({ path: screenshot });
await page.keyboard.up('ArrowRight');
const r = await page.evaluate((t) => ({ ms: performance.now() - t, shown: window.figures.shown(),
  busy: window.figures.busy, refreshes: window.figures.refreshes }), t0);
console.log(`paced play: ${(r.shown * 1000 / r.ms).toFixed(1)} frames/s over ${(r.ms / 1000).toFixed(1)} s ` +
  `(${r.refreshes} display callbacks); the page's own work ${(100 * r.busy / r.ms).toFixed(1)} % of one core, ` +
  `${(r.busy / r.shown).toFixed(2)} ms a frame`);
await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
