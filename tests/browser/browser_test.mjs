// The web build in a real browser: headless Chromium (Debian's
// chromium-headless-shell, driven by puppeteer-core) loads the page as
// tools/web.sh serves it, and the game is played with keys, fingers and
// replays. The canvas at chosen frames must equal, pixel for pixel, what the
// desktop build writes with --screenshot for the same seed and input.
//
//   node browser_test.mjs NATIVE_VORLUMEN PAGE_DIR
//
// The page's test parameter ?step=N runs N frames at once, unpaced; then
// window.vorlumenTest.run(n) runs n more, so input given in between lands on
// a known frame.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { launch, serve } from './harness.mjs';

const [native, pageDir] = process.argv.slice(2);
if (!native || !pageDir || !existsSync(join(pageDir, 'index.html'))) {
  console.error('usage: node browser_test.mjs NATIVE_VORLUMEN PAGE_DIR (a built page: index.html, vorlumen.js, vorlumen.wasm)');
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), 'vorlumen-browser-'));

// ---- PNG pictures (the desktop's screenshots and the canvas's) ----
function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < bytes.length) {
    const n = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + n);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unsupported PNG');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + n;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? px[y * stride + i - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      px[y * stride + i] = (src[i] + pred) & 255;
    }
  }
  return { width, height, channels, px };
}

// Where two pictures differ: null when they are the same, pixel for pixel.
function difference(expected, actual) {
  if (expected.width !== actual.width || expected.height !== actual.height)
    return `sizes differ: ${expected.width}x${expected.height} and ${actual.width}x${actual.height}`;
  let count = 0, first = null;
  for (let i = 0; i < expected.width * expected.height; ++i) {
    for (let k = 0; k < 3; ++k) {
      if (expected.px[i * expected.channels + k] !== actual.px[i * actual.channels + k]) {
        if (!first) first = `(${i % expected.width}, ${Math.floor(i / expected.width)})`;
        ++count;
        break;
      }
    }
  }
  return count ? `${count} pixels differ, the first at ${first}` : null;
}

// ---- the desktop build ----
// Runs the native program headless and returns its screenshots by frame.
function nativeShots(name, args, script, frames) {
  const input = join(work, `${name}.txt`);
  writeFileSync(input, script);
  const shots = frames.flatMap((f) => ['--screenshot', `${f}:${join(work, `${name}-${f}.png`)}`]);
  execFileSync(native, ['--headless', '--frames', String(Math.max(...frames)), '--input', input, ...args, ...shots],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  return Object.fromEntries(frames.map((f) => [f, decodePng(readFileSync(join(work, `${name}-${f}.png`)))]));
}

// ---- the page, served as any static host would ----
const { server, origin } = await serve(pageDir, work);
const browser = await launch(join(work, 'profile'), ['--autoplay-policy=user-gesture-required']);

async function openPage(query, { touch = false, init = null } = {}) {
  const page = await browser.newPage();
  if (init) await page.evaluateOnNewDocument(init);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text()); });
  await page.setViewport({ width: 640, height: 508, hasTouch: touch });
  await page.goto(`${origin}/${query}`, { waitUntil: 'load' });
  await page.waitForFunction((step) => (!step || window.vorlumenTest) && document.getElementById('seed').textContent !== '',
    {}, query.includes('step='));
  page.errors = errors;
  return page;
}
const frame = (page) => page.evaluate(() => window.vorlumenTest.frame());
const run = (page, n) => page.evaluate((k) => window.vorlumenTest.run(k), n);
const canvas = async (page) => decodePng(Buffer.from(
  (await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'))).split(',')[1], 'base64'));
const problems = (page) => page.evaluate(() => document.getElementById('problems').textContent);

// Plays `steps` on the page from frame `start` on: [frame, action] where the
// action happens while the page waits after that frame, so the game sees it
// on the next. Returns the canvas at each 'shot'.
async function play(page, steps) {
  const shots = {};
  for (const [at, action, ...rest] of steps) {
    const now = await frame(page);
    if (at > now) await run(page, at - now);
    if ((await frame(page)) !== at) throw new Error(`the page stopped at frame ${await frame(page)}, not ${at}`);
    if (action === 'shot') shots[at] = await canvas(page);
    else if (action === 'down') await page.keyboard.down(rest[0]);
    else if (action === 'up') await page.keyboard.up(rest[0]);
    else if (action === 'tap') await page.touchscreen.tap(rest[0], rest[1]);
    else if (action === 'fullscreen') await page.waitForFunction((on) => !!document.fullscreenElement === on, {}, rest[0]);
  }
  return shots;
}
// The same steps as an input script: the game keys the page's keys act as.
const kGameKey = { KeyZ: 'Z', Enter: 'Z', KeyX: 'X', ShiftLeft: 'X', ArrowLeft: 'Left', ArrowRight: 'Right',
  ArrowUp: 'Up', ArrowDown: 'Down' };
function script(steps) {
  return steps.map(([at, action, a, b]) => {
    if ((action === 'down' || action === 'up') && kGameKey[a]) return `${at + 1} ${kGameKey[a]} ${action}\n`;
    if (action === 'tap') return `${at + 1} touch 0 ${a} ${b} down\n${at + 1} touch 0 ${a} ${b} up\n`;
    return '';
  }).join('');
}
const shotFrames = (steps) => steps.filter((s) => s[1] === 'shot').map((s) => s[0]);

let passed = 0, failed = 0;
async function check(name, body) {
  try {
    await body();
    ++passed;
    console.log(`ok    ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}
function same(expected, actual, what) {
  for (const f of Object.keys(expected)) {
    const d = difference(expected[f], actual[f]);
    if (d) throw new Error(`${what}, frame ${f}: ${d}`);
  }
}
function clean(page) {
  if (page.errors.length) throw new Error(`the page reported: ${page.errors.join(' | ')}`);
}

// The title, a battle reached with Z and Enter, the heart moved with held
// arrows and X; the Z that starts the page is not the title's, and F4 turns
// fullscreen on and off without the game seeing it.
const kKeys = [
  [30, 'shot'], [60, 'down', 'KeyZ'], [61, 'up', 'KeyZ'], [100, 'down', 'F4'], [100, 'up', 'F4'],
  [101, 'fullscreen', true], [120, 'down', 'F4'], [120, 'up', 'F4'], [121, 'fullscreen', false],
  [200, 'shot'], [260, 'down', 'Enter'],
  [262, 'up', 'Enter'], [400, 'shot'], [420, 'down', 'ArrowRight'], [470, 'down', 'ShiftLeft'],
  [500, 'up', 'ShiftLeft'], [540, 'up', 'ArrowRight'], [541, 'down', 'KeyZ'], [542, 'up', 'KeyZ'],
  [700, 'shot'], [900, 'shot'],
];
await check('keyboard: the canvas equals the desktop screenshots frame for frame', async () => {
  const page = await openPage('?seed=7&debug&step=1');
  await page.keyboard.press('KeyZ');  // the gesture that starts the page
  const shots = await play(page, kKeys);
  same(nativeShots('keys', ['--seed', '7', '--debug'], script(kKeys), shotFrames(kKeys)), shots, 'keyboard');
  // What the page recorded plays the same game on the desktop.
  // "save replay": the link's download, read back instead of saved.
  const { record, name } = await page.evaluate(async () => {
    const link = document.getElementById('save');
    link.addEventListener('click', (e) => e.preventDefault());
    link.click();
    return { record: await (await fetch(link.href)).text(), name: link.download };
  });
  if (name !== 'vorlumen-7.txt') throw new Error(`the replay downloads as '${name}'`);
  if (!/^# replay: vorlumen --seed 7 --debug --input vorlumen-7\.txt$/m.test(record))
    throw new Error(`the recording's header is wrong:\n${record.split('\n').slice(0, 2).join('\n')}`);
  const again = nativeShots('recorded', ['--seed', '7', '--debug'], record.replace(/^# replay.*$/m, ''), [900]);
  same({ 900: again[900] }, { 900: shots[900] }, 'the page\'s recording on the desktop');
  clean(page);
  await page.close();
});

// A controller with the standard mapping (the browser's Gamepad API, played
// by the test): south is Z, east X, the left stick and the d-pad move.
const kPad = [
  [40, 'pad', 0, true], [41, 'pad', 0, false], [200, 'shot'], [260, 'pad', 0, true], [262, 'pad', 0, false],
  [420, 'stick', 1, 0], [470, 'pad', 1, true], [500, 'pad', 1, false], [540, 'stick', 0, 0],
  [560, 'pad', 14, true], [600, 'pad', 14, false], [700, 'shot'],
];
await check('controller: the standard mapping\'s buttons and stick play as on the desktop', async () => {
  const page = await openPage('?seed=7&debug&step=1', { init: () => {
    const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  } });
  await page.keyboard.press('KeyZ');
  const shots = {};
  for (const [at, action, a, b] of kPad) {
    await run(page, at - (await frame(page)));
    if (action === 'shot') shots[at] = await canvas(page);
    else if (action === 'pad') await page.evaluate((k, on) => { window.testPad.buttons[k].pressed = on; }, a, b);
    else await page.evaluate((x, y) => { window.testPad.axes[0] = x; window.testPad.axes[1] = y; }, a, b);
  }
  const keys = '41 Z down\n42 Z up\n261 Z down\n263 Z up\n421 Right down\n471 X down\n501 X up\n541 Right up\n' +
    '561 Left down\n601 Left up\n';
  same(nativeShots('pad', ['--seed', '7', '--debug'], keys, [200, 700]), shots, 'controller');
  clean(page);
  await page.close();
});

// A phone: the android platform with its overlay, fingers through the letterbox.
const kTouch = [
  [20, 'shot'], [40, 'tap', 600, 240], [150, 'shot'], [300, 'tap', 600, 100], [420, 'shot'],
];
await check('touch: a touch device plays as the android platform, fingers as touch points', async () => {
  const page = await openPage('?seed=3&step=1', { touch: true });
  await page.touchscreen.tap(600, 240);  // the gesture
  const shots = await play(page, kTouch);
  same(nativeShots('touch', ['--seed', '3', '--platform', 'android'], script(kTouch), shotFrames(kTouch)), shots,
    'touch');
  clean(page);
  await page.close();
});

// A replay recorded on the desktop, given as ?replay=, plays with its own seed
// and flags.
await check('replay: a desktop recording given as ?replay= plays identically', async () => {
  const keys = join(work, 'replay-keys.txt');
  writeFileSync(keys, '30 Z tap\n100 Z tap\n160 Down down\n200 Down up\n240 Z tap\n');
  execFileSync(native, ['--headless', '--frames', '400', '--seed', '11', '--debug', '--input', keys,
    '--record', join(work, 'desk.txt')], { stdio: 'ignore' });
  const expected = nativeShots('desk-replay', ['--seed', '11', '--debug'], readFileSync(join(work, 'desk.txt'), 'utf8'),
    [400]);
  const page = await openPage('?seed=99&step=1&replay=/fixtures/desk.txt');
  await page.waitForFunction(() => document.getElementById('seed').textContent === 'seed 11');
  await page.keyboard.press('KeyX');
  await run(page, 399);
  same(expected, { 400: await canvas(page) }, 'replay');
  clean(page);
  await page.close();
});

// The whole debug playthrough (Z every 4 frames, as a replay) to the end of
// the credits: the game's last message, the end, and a new game.
await check('playthrough: title to credits as a replay, the last message dismissed by a tap, then a new game', async () => {
  let z4 = '# replay: vorlumen --seed 7 --debug --input z4.txt\n';
  for (let f = 4; f <= 20000; f += 4) z4 += `${f} Z tap\n`;
  writeFileSync(join(work, 'z4.txt'), z4);
  // On a touch screen: the replay's own header still makes it the desktop platform.
  const page = await openPage('?step=1&replay=/fixtures/z4.txt', { touch: true });
  await page.waitForFunction(() => document.getElementById('seed').textContent === 'seed 7');
  await page.keyboard.press('KeyX');
  const last = await run(page, 20000);
  const message = await page.evaluate(() => !document.getElementById('message').hidden &&
    document.getElementById('message-text').textContent);
  if (message !== 'loser!') throw new Error(`frame ${last}: the message box shows ${JSON.stringify(message)}`);
  same(nativeShots('z4', ['--seed', '7', '--debug'], z4, [last]), { [last]: await canvas(page) }, 'playthrough');
  await page.touchscreen.tap(320, 240);  // dismisses the message; not the game's
  await page.waitForFunction(() => !document.getElementById('end').hidden);
  await page.keyboard.press('KeyZ');
  await page.waitForFunction(() => document.getElementById('end').hidden);
  if ((await run(page, 5)) !== 5) throw new Error('no new game after the end');
  clean(page);
  await page.close();
});

// Bad input is a message on the page, and the game goes on.
await check('bad input: a bad parameter, malformed replays by address and dropped, a foreign one are messages; the game runs', async () => {
  writeFileSync(join(work, 'bad.txt'), '# a replay\n10 Z tap\n20 Q tap\n');
  let page = await openPage('?seed=5&fps=fast&step=1&replay=/fixtures/bad.txt');
  await page.waitForFunction(() => document.getElementById('problems').childElementCount >= 2);
  let text = await problems(page);
  for (const want of ["--fps: 'fast' is not a whole number", 'bad.txt:3:'])
    if (!text.includes(want)) throw new Error(`no message '${want}' in: ${text}`);
  // A malformed file dropped on the page, named to run code if it were ever
  // taken as markup.
  const dropped = '<img src=x onerror="window.ran=1">.txt';
  await page.evaluate((name) => {
    const data = new DataTransfer();
    data.items.add(new File(['10 Z tap\n11 touch 4 0 0 down\n'], name, { type: 'text/plain' }));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, dropped);
  await page.waitForFunction((name) => document.getElementById('problems').textContent.includes(`${name}:2:`), {},
    dropped);
  if (await page.evaluate(() => window.ran || document.querySelector('#problems img')))
    throw new Error('a replay\'s name became markup');
  await page.keyboard.press('KeyZ');
  await run(page, 59);
  same(nativeShots('bad', ['--seed', '5'], '', [60]), { 60: await canvas(page) }, 'after bad input');
  clean(page);
  await page.close();
  page = await openPage('?seed=5&step=1&replay=http://example.invalid/r.txt&debug=yes');
  await page.waitForFunction(() => document.getElementById('problems').childElementCount >= 2);
  text = await problems(page);
  for (const want of ['only a file from this site', '--debug takes no value'])
    if (!text.includes(want)) throw new Error(`no message '${want}' in: ${text}`);
  await page.close();
});

// At its own pace, the page stops while it is away, its sound too, and goes
// on when it is back.
await check('pause: a page that loses focus shows no new frame and sends no sound until it has it again', async () => {
  // Counts the pictures shown and the samples sent to the sound output.
  const page = await openPage('?seed=7', { init: () => {
    window.samples = 0;
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (data, transfer) {
      if (data instanceof Float32Array) window.samples += data.length;
      return post.call(this, data, transfer);
    };
  } });
  await page.evaluate(() => {
    window.shown = 0;
    const present = Module.page.present;
    Module.page.present = (p) => { ++window.shown; present(p); };
  });
  await page.keyboard.press('KeyZ');
  await page.waitForFunction(() => window.shown >= 10 && window.samples > 0);
  const count = () => page.evaluate(() => [window.shown, window.samples]);
  await page.evaluate(() => {
    document.hasFocus = () => false;
    dispatchEvent(new Event('blur'));
  });
  const away = await count();
  await new Promise((r) => setTimeout(r, 400));
  const during = await count();
  if (during[0] !== away[0]) throw new Error(`${during[0] - away[0]} frames were shown while the page was away`);
  if (during[1] !== away[1]) throw new Error(`${during[1] - away[1]} samples were sent while the page was away`);
  await page.evaluate(() => {
    document.hasFocus = () => true;
    dispatchEvent(new Event('focus'));
  });
  await page.waitForFunction(([n, s]) => window.shown >= n + 10 && window.samples > s, {}, during);
  clean(page);
  await page.close();
});

await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
