// The page in real browsers: puppeteer-core drives the system's chromium (CDP) and, where it
// starts, Firefox ESR (WebDriver BiDi), headless, against the page built into build-web/ and
// served here. In chromium it checks that
//   - the LCD canvas is pixel for pixel the headless frame's picture of the same pass, after
//     presses on the named soft keys and the knob, the wheel and keyboard keys (the menus open);
//   - every control of the unit is a page button with its name, and keys reach the unit only
//     while the unit has the focus (Enter on a focused page button presses that button); the
//     off key is "O" (Ctrl+Q stays the browser's);
//   - on a phone held upright and across, and on a tablet, every control lies inside the screen
//     at finger size, the LCD's pixels stay whole (upright it fills the width), and a tap on each
//     soft key acts as the headless frame's key does; two fingers leave no key pressed;
//   - the page says "Loading …" with its progress, and files, presses, keys and the wheel before
//     the unit runs make no error (the files are opened once it runs);
//   - a setting is kept in the browser's storage and is back after a reload, a corrupt kept state
//     is set aside, and a refused storage is told on the page;
//   - files chosen with "Open files" restart the unit on them; a second file of a kind replaces
//     the first and says so; no file stays in the page's memory once the unit has read it; the
//     reasons a file was not used are told on the page in the pilot's words;
//   - a replay's time and speed are shown with their buttons;
//   - "Record" downloads a key script that nx320 --headless replays to the same screen (from
//     the kept state too, with the state the page offers beside it);
//   - an idle page runs nothing, a hidden one pauses and carries on;
//   - the page has its title, description, favicon (no request fails), help and landmarks, and
//     axe-core finds no violation; opened as a file it says how to serve it;
//   - the screenshot button downloads the LCD as a PNG;
//   - a flight flown in the page is recorded and "Download flight" gives it as an IGC file;
//   - no page error through the whole run;
// and it prints the time to the first pass, the bench rate, the idle cost and the page's size.
// In Firefox it checks the LCD against the headless frame, the named controls, the focus rule
// and that no page error happens.
//
// usage: node web_test.mjs --page build-web --nx320 build/nx320 --data data
//                          [--testdata ../shared/testdata] [--shots DIR]
// Exit codes: 0 passed, 1 failed, 77 skipped (chromium cannot start here).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const require = createRequire(import.meta.url);
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => {
    if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const pageDir = path.resolve(args.page || 'build-web');
const nx320 = path.resolve(args.nx320 || 'build/nx320');
const dataDir = path.resolve(args.data || 'data');
const testData = path.resolve(args.testdata || '../shared/testdata');
const shotsDir = args.shots ? path.resolve(args.shots) : '';
const chromium = args.chromium || '/usr/bin/chromium';
const firefox = args.firefox || '/usr/bin/firefox-esr';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nx320-web-'));
const asRoot = process.getuid && process.getuid() === 0;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's files, served as python3 -m http.server would. The program (nx320.wasm) can be
// held half-way until the test lets it go (a slow line), and every request that fails is noted.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const failedRequests = [];
let wasmGate = null; // { reached, release } while the program is held
function holdWasm() {
  let release, reached;
  const released = new Promise((r) => { release = r; });
  const reachedP = new Promise((r) => { reached = r; });
  wasmGate = { released, release, reached, reachedP };
  return wasmGate;
}
const server = http.createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(pageDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    failedRequests.push(name);
    res.writeHead(404);
    res.end();
    return;
  }
  const bytes = fs.readFileSync(file);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Content-Length': bytes.length });
  if (name === '/nx320.wasm' && wasmGate) {
    const gate = wasmGate;
    wasmGate = null;
    const half = Math.floor(bytes.length / 2);
    res.write(bytes.subarray(0, half));
    gate.reached();
    await gate.released;
    res.end(bytes.subarray(half));
    return;
  }
  res.end(bytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// The headless frame's LCD pictures of a key script, by pass.
function headless(lines, passes, extra = []) {
  const dir = fs.mkdtempSync(path.join(work, 'headless-'));
  const script = path.join(dir, 'run.keys');
  const shots = {};
  const text = [...lines];
  for (const p of passes) {
    shots[p] = path.join(dir, `pass${p}.png`);
    text.push(`${p} shot ${shots[p]}`);
  }
  fs.writeFileSync(script, text.join('\n') + '\n');
  return runHeadless(script, extra, shots);
}
// A downloaded recording replayed in a folder of its own (its pictures are written beside it).
// With it the files it names (the start state, the pilot's files), found beside it.
function replayRecording(script, extra, beside = []) {
  const dir = fs.mkdtempSync(path.join(work, 'replay-'));
  const copy = path.join(dir, path.basename(script));
  fs.copyFileSync(script, copy);
  for (const f of beside) fs.copyFileSync(f, path.join(dir, path.basename(f)));
  runHeadless(copy, extra);
  return copy.replace(/\.keys$/, '-end.png');
}
function runHeadless(script, extra, result = {}) {
  // Output files of the script are relative to the folder it runs in: the script's.
  const r = spawnSync(nx320, ['--headless', '--script', script, '--data', dataDir, ...extra],
                      { encoding: 'utf8', cwd: path.dirname(script) });
  if (r.status !== 0) throw new Error(`nx320 --headless failed: ${r.stderr}`);
  return result;
}

async function waitFor(page, fn, what, timeout = 20000, ...fnArgs) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 20 }, ...fnArgs);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The LCD canvas as 0/1 pixels, and the same of a PNG decoded by the browser.
async function canvasLcd(page) {
  return page.evaluate(() => {
    const c = document.getElementById('lcd');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let bits = '';
    for (let i = 0; i < d.length; i += 4) bits += d[i] > 128 ? '1' : '0';
    return bits;
  });
}
async function pngLcd(page, file) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    let bits = '';
    for (let i = 0; i < d.length; i += 4) bits += d[i] > 128 ? '1' : '0';
    return bits;
  }, data);
}
async function sameAs(page, file, what) {
  const a = await canvasLcd(page), b = await pngLcd(page, file);
  let differ = 0;
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) differ++;
  check(a.length === 640 * 240 && differ === 0,
        `${what}: the LCD canvas is the headless picture (${differ} pixels differ)`);
}
const sameAsHeadless = (page, shots, pass, label = '') =>
  sameAs(page, shots[pass], `${label}pass ${pass}`);

const run = (page, n) => page.evaluate((k) => window.nx.run(k), n);
const dump = (page) => page.evaluate(() => window.nx.dump());
const messages = (page) => page.evaluate(() => window.nx.messages());
const control = (page, name) => page.$(`#unit button[aria-label="${name}"]`);
async function press(page, name) {
  const b = await control(page, name);
  await b.click();
}
// A click on the panel at panel pixel (x, y), as the pilot's mouse does it.
async function clickPanel(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('unit').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 770 };
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}
const names = ['Soft key 1', 'Soft key 2', 'Soft key 3', 'Soft key 4', 'Knob up', 'Knob down',
               'Knob left', 'Knob right', 'Knob push', 'Off'];

// Where each named control lies, and the LCD.
async function controlBoxes(page) {
  return page.evaluate((list) => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    };
    const out = { controls: {}, lcd: box(document.getElementById('lcd')),
                  width: document.documentElement.clientWidth,
                  height: document.documentElement.clientHeight, dpr: devicePixelRatio,
                  layout: window.nx.layout() };
    for (const n of list) {
      const el = document.querySelector(`#unit button[aria-label="${n}"]`);
      out.controls[n] = el ? { ...box(el), tag: el.tagName, enabled: !el.disabled } : null;
    }
    return out;
  }, names);
}
function checkFingerLayout(b, label, lcdFillsWidth) {
  const bad = names.filter((n) => {
    const c = b.controls[n];
    return !c || c.tag !== 'BUTTON' || !c.enabled || c.w < 44 || c.h < 44 || c.x < 0 || c.y < 0 ||
           c.x + c.w > b.width + 0.5 || c.y + c.h > b.height + 0.5;
  });
  check(bad.length === 0, `${label}: every named control is a button inside the screen, at least ` +
        `44 px (${bad.length ? 'not: ' + bad.join(', ') : b.layout + ' layout'})`);
  const perPixel = (b.lcd.w * b.dpr) / 640;
  check(perPixel >= 1 && Math.abs(b.lcd.h * b.dpr / 240 - perPixel) < 0.01,
        `${label}: the LCD keeps every row and column (${perPixel.toFixed(2)} device pixels a pixel)`);
  if (lcdFillsWidth) {
    check(b.lcd.w >= 0.9 * b.width, `${label}: the LCD fills the width (${Math.round(b.lcd.w)} of ${b.width} px)`);
  }
}

// axe-core's rules over the page as it stands.
const axePath = require.resolve('axe-core/axe.min.js');
async function axeCheck(page, label) {
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => {
    const r = await window.axe.run(document);
    return r.violations.map((v) => `${v.id} (${v.nodes.length})`);
  });
  check(violations.length === 0, `${label}: axe-core finds no violation (${violations.join(', ') || 'none'})`);
}

async function watchErrors(page, label) {
  page.on('pageerror', (e) => { console.log(`FAIL page error (${label}): ${e.message}`); failures++; });
  page.on('console', (m) => {
    if (m.type() === 'error') { console.log(`FAIL console error (${label}): ${m.text()}`); failures++; }
  });
}

async function downloadsTo(page, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
}
async function waitForFile(dir, ending, before = []) {
  for (let i = 0; i < 200; i++) {
    const f = fs.readdirSync(dir).find((n) => n.endsWith(ending) && !before.includes(n));
    if (f && fs.statSync(path.join(dir, f)).size > 0) return path.join(dir, f);
    await sleep(25);
  }
  return '';
}

function writeFiles() {
  const files = {};
  files.cup = path.join(work, 'mine.cup');
  fs.writeFileSync(files.cup, 'name,code,country,lat,lon,elev,style\n' +
                              '"Webtest Hill",WEBT,DE,4955.000N,01150.000E,500m,1\n' +
                              '"Webtest Field",WEBF,DE,4950.000N,01145.000E,420m,4\n');
  files.cup2 = path.join(work, 'other.cup');
  fs.writeFileSync(files.cup2, 'name,code,country,lat,lon,elev,style\n' +
                               '"Second Hill",SECH,DE,4955.000N,01150.000E,500m,1\n');
  files.air = path.join(work, 'mine.txt');
  fs.writeFileSync(files.air, 'AC D\nAN WEBTEST ZONE\nAL GND\nAH 3000ft\n' +
                              'DP 49:50:00 N 011:40:00 E\nDP 49:55:00 N 011:50:00 E\n' +
                              'DP 49:45:00 N 011:55:00 E\n');
  files.bad = path.join(work, 'nofix.igc');
  fs.writeFileSync(files.bad, 'AXXX001 test\r\nHFDTE151226\r\nno fixes here\r\n');
  // Flight logs of a few MB: what the page keeps of them once they are read.
  const fixes = [];
  for (let i = 0; i < 60000; i++) {
    const t = 12 * 3600 + i;
    const hh = String(Math.floor(t / 3600)).padStart(2, '0');
    const mm = String(Math.floor(t / 60) % 60).padStart(2, '0');
    const ss = String(t % 60).padStart(2, '0');
    const lat = String(55000 + (i % 900)).padStart(5, '0');
    fixes.push(`B${hh}${mm}${ss}49${lat}N01150000EA0050000550`);
  }
  const log = 'AXXX001 test\r\nHFDTE151226\r\n' + fixes.join('\r\n') + '\r\n';
  files.logs = [1, 2, 3, 4].map((n) => {
    const f = path.join(work, `flight${n}.igc`);
    fs.writeFileSync(f, log);
    return f;
  });
  return files;
}

// ---- chromium ----

async function chromiumRun() {
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--js-flags=--expose-gc'];
  if (asRoot) flags.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromium, args: flags,
                                       userDataDir: path.join(work, 'profile'),
                                       defaultViewport: { width: 1200, height: 800 } });
  } catch (e) {
    console.log(`SKIP chromium cannot start here: ${e.message.split('\n')[0]}`);
    return false;
  }
  const files = writeFiles();
  try {
    const page = await browser.newPage();
    await watchErrors(page, 'desktop');

    // 1. Deterministic passes: the page against the headless frame, through the named controls,
    // a click where the panel draws a key, the wheel and the keyboard.
    const shots = headless(
      ['2 key 1', '3 push', '4 key 1', '5 turn a +1', '6 turn a +1', '7 key 1', '8 key 1',
       '9 turn b -1', '10 key 1', '12 key 1', '13 key 1'],
      [1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14]);
    await page.goto(base + '?passes=1');
    await waitFor(page, () => window.nx && window.nx.pass() === 1 && window.nxFirstPassMs,
                  'the first pass');
    await sameAsHeadless(page, shots, 1);
    check((await page.evaluate(() => window.nx.layout())) === 'panel', 'a desktop window shows the panel');
    const desk = await controlBoxes(page);
    check(names.every((n) => desk.controls[n] && desk.controls[n].tag === 'BUTTON'),
          'every control of the unit is a page button named "Soft key 1" … "Off"');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 1);
    await sameAsHeadless(page, shots, 3);
    await clickPanel(page, 44, 45); // where the panel draws soft key 1
    await run(page, 1);
    check((await dump(page)).includes('title="Menu1"'), 'soft key 1 opens the menu');
    await sameAsHeadless(page, shots, 4);
    await press(page, 'Knob down');
    await run(page, 1);
    await sameAsHeadless(page, shots, 5);
    await (await page.$('#lcd')).hover();
    await page.mouse.wheel({ deltaY: 100 });
    await run(page, 1);
    await sameAsHeadless(page, shots, 6);
    await press(page, 'Soft key 1');
    await run(page, 1);
    check(!(await dump(page)).includes('title="Menu1"'), '"Main" closes the menu');
    await sameAsHeadless(page, shots, 7);
    await page.keyboard.press('F1');
    await run(page, 1);
    await page.keyboard.press('ArrowLeft');
    await run(page, 1);
    await sameAsHeadless(page, shots, 9);
    await page.keyboard.press('F1');
    await run(page, 1);
    await sameAsHeadless(page, shots, 10);

    // 2. The focus: Enter on a focused page button presses that button, not the knob; Space on
    // a focused soft key presses the soft key once; Ctrl+Q stays the browser's.
    await page.focus('#help-button');
    await page.keyboard.press('Enter');
    await run(page, 1);
    check((await page.$eval('#help-button', (b) => b.getAttribute('aria-expanded'))) === 'true' &&
          (await page.$eval('#help', (h) => !h.hidden && h.textContent.includes('Open files'))),
          'Enter on the focused "Help" button opens the help');
    await sameAsHeadless(page, shots, 11, 'Enter on a page button does not reach the unit: ');
    await page.evaluate(() => {
      document.getElementById('files').addEventListener('click', (e) => {
        window.chooserOpened = true;
        e.preventDefault(); // no dialog in the test
      });
    });
    await page.focus('#open');
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.chooserOpened, 'the file chooser', 5000);
    check(true, 'Enter on the focused "Open files" button opens the file chooser');
    await page.focus('#unit button[aria-label="Soft key 1"]');
    await page.keyboard.press('Space');
    await run(page, 1);
    check((await dump(page)).includes('title="Menu1"'), 'Space on the focused "Soft key 1" presses it');
    await sameAsHeadless(page, shots, 12, 'Space on "Soft key 1": ');
    await page.keyboard.press('F1');
    await run(page, 1);
    await page.focus('#lcd');
    await page.keyboard.down('Control');
    await page.keyboard.press('q');
    await page.keyboard.up('Control');
    await run(page, 1);
    check(await page.evaluate(() => window.nx.running()), 'Ctrl+Q does not switch the unit off in the page');
    await sameAsHeadless(page, shots, 14, 'after Ctrl+Q: ');

    // 3. The keyboard, and a setting kept in the browser's storage: infobox 5 shows the average.
    const syncs = await page.evaluate(() => window.nx.stateSyncs());
    await page.focus('#lcd');
    for (const key of ['F1', 'F2', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown',
                       'ArrowDown', 'Enter', 'F1']) {
      await page.keyboard.press(key);
      await run(page, 1);
    }
    const withAverage = await dump(page);
    check(withAverage.includes('"avg m/s"') && !withAverage.includes('"climb m/s"'),
          'the keyboard sets infobox 5 to the average');
    await waitFor(page, (n) => window.nx.stateSyncs() > n && !window.nx.stateBusy(),
                  'the state in the browser storage', 10000, syncs);
    await page.reload();
    await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass after reload');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 1);
    check((await dump(page)).includes('"avg m/s"'), 'after a reload the kept setting is back');

    // 3b. A change made inside the menus is kept without leaving them: the unit writes its
    // state a second (ten passes) after it changed, so a reload right then loses nothing.
    const inside = await page.evaluate(() => window.nx.stateSyncs());
    await page.focus('#lcd');
    for (const key of ['F1', 'F2', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowUp',
                       'ArrowUp', 'Enter']) {
      await page.keyboard.press(key);
      await run(page, 1);
    }
    await run(page, 12);
    await waitFor(page, (n) => window.nx.stateSyncs() > n && !window.nx.stateBusy(),
                  'the changed state in the browser storage', 10000, inside);
    await page.reload();
    await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass after reload');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 1);
    const afterReload = await dump(page);
    check(afterReload.includes('"climb m/s"') && !afterReload.includes('"avg m/s"'),
          'a change made inside the menus is back after a reload');

    // 3c. A second tab of the unit says that the unit runs in another tab, and keeps nothing.
    const second = await browser.newPage();
    await watchErrors(second, 'second tab');
    await second.goto(base + '?passes=1');
    await waitFor(second, () => window.nx && window.nx.pass() === 1, 'the second tab\'s first pass');
    check(await second.evaluate(() => window.nx.secondTab()) &&
          (await dump(second)).includes('The unit runs in another tab: nothing is kept'),
          'a second tab says that the unit runs in another tab');
    await second.close();

    // 4. "Record" from the kept state: the script and the start state replay to the same LCD.
    const downloads = path.join(work, 'downloads');
    await downloadsTo(page, downloads);
    await press(page, 'Soft key 1');
    await run(page, 1);
    await page.keyboard.press('ArrowDown');
    await run(page, 2);
    await page.click('#record');
    const keptScript = await waitForFile(downloads, '.keys');
    await waitFor(page, () => !!document.querySelector('#messages li:last-child button'), 'the start state offered');
    await page.click('#messages li:last-child button');
    const keptState = await waitForFile(downloads, '.state');
    if (keptScript && keptState) {
      check(fs.readFileSync(keptScript, 'utf8').includes(`option --state-from "${path.basename(keptState)}"`),
            'the recording names the start state beside it');
      const end = replayRecording(keptScript, [], [keptState]);
      check(fs.existsSync(end), `the recording from the kept state replays headless (${path.basename(keptScript)})`);
      if (fs.existsSync(end)) await sameAs(page, end, 'the replayed recording from the kept state');
    } else {
      check(false, `"Record" downloads the key script and the start state (${keptScript}, ${keptState})`);
    }

    // 5. Open files: a waypoint file and an airspace file of the pilot's restart the unit.
    const input = await page.$('#files');
    await input.uploadFile(files.cup, files.air);
    await waitFor(page, () => window.nx.files().waypoints === 'mine.cup' &&
                              window.nx.files().airspace === 'mine.txt', 'the files in use');
    await run(page, 1);
    check((await dump(page)).includes('text="1 Airspaces loaded; 0 faults"'),
          'the unit restarted on the chosen airspace file');
    await press(page, 'Soft key 1');
    await run(page, 1);
    check((await dump(page)).includes('text="2 Waypoints loaded; 0 faults"'),
          'the unit restarted on the chosen waypoint file');
    check((await page.evaluate(() => window.nx.stagedFiles())).length === 0,
          'the files are out of the page\'s memory once the unit read them');
    await input.uploadFile(files.cup2);
    await waitFor(page, () => window.nx.files().waypoints === 'other.cup', 'the second waypoint file');
    check((await messages(page)).some((m) => m.includes('other.cup replaces mine.cup')),
          'a second waypoint file replaces the first and says so');
    await press(page, 'Off');
    await run(page, 1);
    check(!(await page.evaluate(() => window.nx.running())), 'the red key switches the unit off');
    await page.focus('#lcd');
    await page.keyboard.press('o');
    await waitFor(page, () => window.nx.running(), 'the unit on again');
    await run(page, 2);
    await press(page, 'Soft key 1');
    await run(page, 1);
    check((await dump(page)).includes('text="1 Waypoints loaded; 0 faults"'),
          '"O" switches the unit on again, on the files it had (read again from the disk)');

    // A flight log without a fix is refused in the pilot's words; good ones are flown, the
    // second replacing the first; the replay's time and speed are shown with their buttons.
    await input.uploadFile(files.bad);
    await waitFor(page, () => window.nx.messages().some((m) => m.includes('nofix.igc')),
                  'the refusal of the flight log');
    const refusal = (await messages(page)).find((m) => m.includes('nofix.igc'));
    check(!refusal.includes('/user/') && (await page.evaluate(() => window.nx.files().igc)) === '' &&
          (await page.evaluate(() => window.nx.running())),
          `a flight log that cannot be flown is refused in words and the unit runs on ("${refusal}")`);
    const heap = async () => {
      await page.evaluate(() => window.gc && window.gc());
      return (await page.metrics()).JSHeapUsedSize;
    };
    const heapBefore = await heap();
    for (const log of files.logs) {
      await input.uploadFile(log);
      await waitFor(page, (n) => window.nx.files().igc === n && !window.nx.starting(),
                    'the flight log in use', 30000, path.basename(log));
    }
    const heapAfter = await heap();
    const logMb = fs.statSync(files.logs[0]).size / 1048576;
    console.log(`info four flight logs of ${logMb.toFixed(1)} MB: the page's JavaScript heap ` +
                `${(heapBefore / 1048576).toFixed(1)} MB before, ${(heapAfter / 1048576).toFixed(1)} MB after`);
    check((await page.evaluate(() => window.nx.stagedFiles())).length === 0 &&
          heapAfter - heapBefore < 2 * logMb * 1048576,
          'four flight logs opened one after the other leave none of them in the page\'s memory');
    check((await messages(page)).some((m) => m.includes('flight4.igc replaces flight3.igc')),
          'a second flight log replaces the first and says so');
    check((await page.evaluate(() => window.nx.files().waypoints)) === 'other.cup',
          'a flight log is flown with the files chosen before');
    await run(page, 7);
    const status = await page.$eval('#replay-status', (s) => s.textContent);
    check(!(await page.$eval('#replay', (r) => r.hidden)) && /flight4\.igc 12:00:\d\d UTC x1/.test(status),
          `the replay's time and speed are shown (${status})`);
    await page.click('#replay-faster');
    await run(page, 7);
    check((await page.$eval('#replay-status', (s) => s.textContent)).includes(' x2'),
          '"Faster" speeds the replay up');
    await page.click('#replay-pause');
    await run(page, 7);
    check((await page.$eval('#replay-status', (s) => s.textContent)).includes('paused') &&
          (await page.$eval('#replay-pause', (b) => b.textContent)) === 'Go on',
          '"Pause" pauses the replay');
    // The replay's recording holds its replay keys and names the pilot's files and the start
    // state; with them beside it, it replays to the same screen.
    // (A folder of its own: names of one second are the same.)
    const replayDownloads = path.join(work, 'replay-downloads');
    await downloadsTo(page, replayDownloads);
    await page.click('#record');
    const replayScript = await waitForFile(replayDownloads, '.keys');
    await waitFor(page, () => !!document.querySelector('#messages li:last-child button'), 'the start state offered');
    await page.click('#messages li:last-child button');
    const replayState = await waitForFile(replayDownloads, '.state');
    await downloadsTo(page, downloads);
    const replayText = replayScript ? fs.readFileSync(replayScript, 'utf8') : '';
    check(replayText.includes(' replay faster\n') && replayText.includes(' replay pause\n') &&
          replayText.includes('option --igc "flight4.igc"') &&
          replayText.includes('option --waypoints "other.cup"'),
          'the recording of a replay holds its replay keys and names the pilot\'s files' +
          (replayText.includes(' replay pause\n') ? '' : `:\n${replayText}`));
    if (replayScript && replayState) {
      await sameAs(page, replayRecording(replayScript, [],
                                         [replayState, files.logs[3], files.cup2, files.air]),
                   'the replayed recording of a replay');
    }

    // A file is told by its content: a picture (and an empty file) is refused by name and the
    // unit keeps its files; a recorded NMEA stream, whatever its name, is replayed like a flight
    // log, in place of the one before.
    const picture = path.join(work, 'photo.cup');
    fs.writeFileSync(picture, Buffer.from('89504e470d0a1a0a0000000d4948445200000280000000f0', 'hex'));
    const empty = path.join(work, 'empty.txt');
    fs.writeFileSync(empty, '');
    await input.uploadFile(picture, empty);
    await waitFor(page, () => window.nx.message().includes('empty.txt'), 'the refusal of the picture');
    const said = await messages(page);
    check(said.includes('photo.cup: not a waypoint, airspace or flight file') &&
          said.includes('empty.txt: not a waypoint, airspace or flight file') &&
          (await page.evaluate(() => window.nx.files().waypoints)) === 'other.cup' &&
          (await page.evaluate(() => window.nx.files().igc)) === 'flight4.igc',
          'a file of no known kind is refused by name on the page and the unit keeps its files');
    const nmea = path.join(work, 'stream.txt');
    fs.writeFileSync(nmea,
                     '$GPRMC,120000,A,4700.000,N,01100.000,E,50.0,90.0,270312,,,A*79\r\n' +
                     '$GPRMC,120001,A,4700.000,N,01100.010,E,50.0,90.0,270312,,,A*79\r\n');
    await input.uploadFile(nmea);
    await waitFor(page, () => window.nx.files().nmea === 'stream.txt', 'the NMEA recording in use');
    check((await page.evaluate(() => window.nx.files().igc)) === '' &&
          (await page.evaluate(() => window.nx.files().waypoints)) === 'other.cup' &&
          (await messages(page)).includes('stream.txt replaces flight4.igc as the flight log.'),
          'a recorded NMEA stream is flown instead of the flight log, with the files chosen before');

    // A file that fills the unit's memory (and the kept tasks that then do not fit) are told on
    // the page.
    const big = path.join(testData, 'France-airspace.txt');
    if (fs.existsSync(big)) {
      await input.uploadFile(big);
      await waitFor(page, () => window.nx.files().airspace === 'France-airspace.txt' && !window.nx.starting(),
                    'the large file', 30000);
      const full = (await messages(page)).find((m) => m.includes('memory is full') && m.includes('France'));
      check(!!full && !full.includes('/user/'), `a full store is told on the page ("${full}")`);
      // The pilot's own points and tasks are stored before the file's: none of them is lost.
      const lost = (await messages(page)).find((m) => m.includes('of your points and tasks'));
      check(!lost, `the kept points and tasks still fit beside the full store (${lost || 'none lost'})`);
    } else {
      console.log(`info no ${big}: the full store is not tried`);
    }

    // 6. The screenshot button: the LCD as a PNG of 640 x 240.
    await page.click('#shot');
    const png = await waitForFile(downloads, '.png');
    const header = png ? fs.readFileSync(png) : Buffer.alloc(0);
    check(header.length > 24 && header.readUInt32BE(16) === 640 && header.readUInt32BE(20) === 240,
          `the screenshot button downloads the LCD (${path.basename(png) || 'nothing'})`);

    // 7. A corrupt kept state is set aside, the unit starts fresh and the page says so.
    await page.evaluate(() => window.nx.writeState('not a state'));
    await page.reload();
    await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 1);
    check((await dump(page)).includes('text="Saved state is not a state file: not loaded"'),
          'a bad kept state is not loaded');
    const kept = await page.evaluate(() => window.nx.stateFiles());
    check(kept.includes('nx320.state.bad-1'), `the bad state is set aside (${kept.join(' ')})`);
    check((await messages(page)).some((m) => m.includes('was not loaded') && m.includes('set aside')),
          'the page tells that the kept state was not loaded');
    await axeCheck(page, 'desktop');
    await page.close();

    // 8. A fresh browser profile: a recording from the unit's start replays without a state.
    const freshDownloads = path.join(work, 'fresh-downloads');
    fs.mkdirSync(freshDownloads);
    const fresh = await browser.createBrowserContext({
      downloadBehavior: { policy: 'allow', downloadPath: freshDownloads } });
    const rec = await fresh.newPage();
    await watchErrors(rec, 'record');
    await rec.goto(base + '?passes=3');
    await waitFor(rec, () => window.nx && window.nx.pass() === 3, 'the third pass');
    await press(rec, 'Soft key 1');
    await run(rec, 1);
    await press(rec, 'Soft key 2');
    await run(rec, 2);
    await (await rec.$('#lcd')).hover();
    await rec.mouse.wheel({ deltaY: 100 });
    await rec.mouse.wheel({ deltaY: 100 });
    await run(rec, 1);
    await rec.focus('#lcd');
    await rec.keyboard.press('ArrowRight');
    await run(rec, 3);
    await press(rec, 'Knob push');
    await run(rec, 1);
    await rec.click('#record');
    const script = await waitForFile(freshDownloads, '.keys');
    if (script) {
      const text = fs.readFileSync(script, 'utf8');
      const end = replayRecording(script, []);
      check(text.includes('turn a +2') && fs.existsSync(end),
            `"Record" downloads a key script that nx320 --headless replays (${path.basename(script)})`);
      if (fs.existsSync(end)) await sameAs(rec, end, 'the replayed recording');
    } else {
      check(false, '"Record" downloads a key script');
    }
    check((await rec.evaluate(() => document.querySelector('#messages li:last-child button'))) === null,
          'a run that started without a kept state offers no start state');
    // (Closed: a second tab of the unit in the same profile would keep nothing and say so.)
    await rec.close();

    // 9. The browser refuses its storage: the page says nothing will be kept.
    const refused = await browser.createBrowserContext();
    const noStore = await refused.newPage();
    await watchErrors(noStore, 'no storage');
    await noStore.evaluateOnNewDocument(() => {
      indexedDB.open = () => { throw new DOMException('The user denied storage', 'SecurityError'); };
    });
    await noStore.goto(base + '?passes=2');
    await waitFor(noStore, () => window.nx && window.nx.pass() === 2, 'the unit without storage');
    check((await messages(noStore)).some((m) => m.includes('nothing you change will be kept')),
          'a refused storage is told on the page: nothing will be kept');
    await noStore.close();
    await refused.close();

    // 10. A file opened, keys, presses and the wheel before the program has loaded.
    const early = await fresh.newPage();
    await watchErrors(early, 'early');
    const gate = holdWasm();
    await early.goto(base + '?passes=2', { waitUntil: 'domcontentloaded' });
    await gate.reachedP;
    await waitFor(early, () => /Loading … \d+ %/.test(document.getElementById('loading').textContent),
                  'the progress of the loading');
    const loadingText = await early.$eval('#loading', (l) => l.textContent);
    const disabled = await early.$$eval('#unit button', (bs) => bs.every((b) => b.disabled));
    check(disabled, `until the unit runs the page says "${loadingText}" and its controls are disabled`);
    await (await early.$('#files')).uploadFile(files.cup);
    await early.keyboard.press('F1');
    await early.keyboard.press('Enter');
    await early.mouse.click(300, 200);
    await (await early.$('#unit')).hover();
    await early.mouse.wheel({ deltaY: 100 });
    gate.release();
    await waitFor(early, () => window.nx && window.nx.files().waypoints === 'mine.cup' &&
                               window.nx.pass() === 2, 'the unit running on the early file');
    await press(early, 'Soft key 1');
    await run(early, 1);
    check((await dump(early)).includes('text="2 Waypoints loaded; 0 faults"') &&
          (await early.$eval('#loading', (l) => l.hidden)),
          'a file opened before the unit loaded is opened once it runs');
    await early.close();

    // 11. Phones and tablets: finger-sized controls inside the screen, sharp LCD, taps.
    const tapShots = headless(['2 key 1', '3 key 2', '4 key 4', '5 key 3', '6 key 1'],
                              [2, 3, 4, 5, 6]);
    const devices = [
      ['phone upright', KnownDevices['iPhone 13'], true],
      ['phone across', KnownDevices['iPhone 13 landscape'], false],
      ['tablet upright', KnownDevices['iPad Pro 11'], false],
      ['tablet across', KnownDevices['iPad Pro 11 landscape'], false],
    ];
    for (const [label, device, fills] of devices) {
      // Each from the unit's start without a kept state, as the headless frame starts.
      const handheld = await browser.createBrowserContext();
      const phone = await handheld.newPage();
      await watchErrors(phone, label);
      await phone.emulate(device);
      await phone.goto(base + '?passes=1');
      await waitFor(phone, () => window.nx && window.nx.pass() === 1, `the first pass (${label})`);
      const boxes = await controlBoxes(phone);
      checkFingerLayout(boxes, label, fills);
      for (const [i, n] of ['Soft key 1', 'Soft key 2', 'Soft key 4', 'Soft key 3', 'Soft key 1'].entries()) {
        const c = boxes.controls[n];
        await phone.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
        await run(phone, 1);
        await sameAsHeadless(phone, tapShots, i + 2, `${label}, a tap on ${n}, `);
      }
      if (label === 'phone upright') {
        // Two fingers on two soft keys, let go in the other order: no key stays pressed.
        const a = boxes.controls['Soft key 2'], b = boxes.controls['Soft key 3'];
        const t1 = await phone.touchscreen.touchStart(a.x + a.w / 2, a.y + a.h / 2);
        const t2 = await phone.touchscreen.touchStart(b.x + b.w / 2, b.y + b.h / 2);
        const both = await phone.evaluate(() => [window.nx.pressed(1), window.nx.pressed(2)]);
        await t1.end();
        await t2.end();
        await run(phone, 1);
        const after = await phone.evaluate(() => [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].filter((k) => window.nx.pressed(k)));
        check(both[0] && both[1] && after.length === 0,
              `two fingers press two soft keys and leave none pressed (${after.length ? 'pressed: ' + after.join(' ') : 'none'})`);
        await axeCheck(phone, label);
      }
      await phone.close();
      await handheld.close();
    }
    await fresh.close();

    // 12. Idle: a unit that is off costs nothing; a hidden page pauses and carries on.
    const paced = await browser.newPage();
    await watchErrors(paced, 'paced');
    await paced.goto(base);
    await waitFor(paced, () => window.nx && window.nx.pass() >= 1, 'the first pass at the pace');
    const first = await paced.evaluate(() => window.nxFirstPassMs);
    const cdp = await paced.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async (ms) => {
      const metric = async () => (await cdp.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'TaskDuration').value;
      const t0 = await metric();
      const r = await paced.evaluate(async (wait) => {
        const p0 = window.nx.pass(), d0 = window.nx.draws(), k0 = window.nx.ticks(), s = performance.now();
        await new Promise((r) => setTimeout(r, wait));
        const dt = performance.now() - s;
        return { passes: (window.nx.pass() - p0) * 1000 / dt, draws: (window.nx.draws() - d0) * 1000 / dt,
                 ticks: window.nx.ticks() - k0 };
      }, ms);
      r.cpu = ((await metric()) - t0) * 100 / (ms / 1000);
      return r;
    };
    const pace = await busy(2000);
    console.log(`info first pass shown ${Math.round(first)} ms after loading; ` +
                `${pace.passes.toFixed(1)} passes and ${pace.draws.toFixed(1)} pictures a second at ` +
                `the unit's pace, ${pace.cpu.toFixed(1)} % of a core`);
    check(pace.passes > 0 && pace.draws <= 2 * pace.passes + 1, 'the unit runs at its pace and draws only what changed');
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor(paced, () => document.hidden, 'the page hidden');
    const hiddenAt = await paced.evaluate(() => window.nx.pass());
    await sleep(600);
    const hiddenNow = await paced.evaluate(() => window.nx.pass());
    await paced.bringToFront();
    await waitFor(paced, () => !document.hidden, 'the page shown again');
    await waitFor(paced, (n) => window.nx.pass() > n + 2, 'the unit going on', 10000, hiddenNow);
    check(hiddenNow === hiddenAt && (await messages(paced)).some((m) => m.includes('paused while the page was hidden')),
          `a hidden page pauses the unit and says so; shown again it carries on (pass ${hiddenAt} → ${hiddenNow})`);
    await other.close();
    await press(paced, 'Off');
    await waitFor(paced, () => !window.nx.running(), 'the unit off');
    await sleep(300);
    const off = await busy(2000);
    console.log(`info the unit off: ${off.ticks} ticks, ${off.draws.toFixed(1)} pictures a second, ` +
                `${off.cpu.toFixed(2)} % of a core`);
    check(off.ticks === 0 && off.draws === 0, 'a unit that is off runs and draws nothing');
    await paced.goto(base + '?bench=5000');
    await waitFor(paced, () => window.nxBench, 'the bench', 60000);
    const bench = await paced.evaluate(() => window.nxBench);
    console.log(`info bench: ${bench.passes} passes in ${Math.round(bench.ms)} ms: ` +
                `${Math.round(bench.rate)} passes/s`);
    await paced.close();

    // 13. Fly it yourself: the page's glider controls, by their labels, fly a few seconds; the
    // page's title shows the glider's bank, air speed and altitude, as the window's does.
    const flying = await browser.newPage();
    await watchErrors(flying, 'flying');
    await flying.goto(base + '?passes=1');
    await waitFor(flying, () => window.nx && window.nx.pass() >= 1, 'the first pass before flying');
    await flying.click('#fly');
    await waitFor(flying, () => !document.getElementById('glider').hidden && window.nx.running(),
                  'the glider controls');
    for (const label of ['Bank right', 'Bank right', 'Faster']) {
      await flying.click(`[aria-label="${label}"]`);
      await run(flying, 2);
    }
    await run(flying, 50);
    const flownTitle = await flying.evaluate(() => document.title);
    check(/bank \+30° +105 km\/h +\d+ m/.test(flownTitle),
          `the page's controls bank and speed up the glider (${flownTitle})`);
    check(await flying.$eval('#replay-faster', (b) => b.hidden),
          'while the pilot flies, the replay\'s buttons are not shown');
    // Its recording holds the glider's controls and replays with --fly.
    const flyDownloads = path.join(work, 'fly-downloads');
    await downloadsTo(flying, flyDownloads);
    await flying.click('#record');
    const flown = await waitForFile(flyDownloads, '.keys');
    const flownText = flown ? fs.readFileSync(flown, 'utf8') : '';
    check(/ bank 30\n/.test(flownText) && flownText.includes('option --fly'),
          'the recording of a flown glider holds its bank and names --fly');
    const flownBeside = [];
    if (flownText.includes('option --state-from')) {
      await waitFor(flying, () => !!document.querySelector('#messages li:last-child button'), 'the start state offered');
      await flying.click('#messages li:last-child button');
      flownBeside.push(await waitForFile(flyDownloads, '.state'));
    }
    if (flown) await sameAs(flying, replayRecording(flown, [], flownBeside), 'the replayed flight');
    await flying.close();

    // 13b. The recorder: in a profile of its own (its one tab keeps the state), a flown glider is
    // recorded, listed beside "Download flight" and downloads as an IGC file.
    const recordedDownloads = path.join(work, 'flight-downloads');
    fs.mkdirSync(recordedDownloads);
    const pilot = await browser.createBrowserContext({
      downloadBehavior: { policy: 'allow', downloadPath: recordedDownloads } });
    const flyer = await pilot.newPage();
    await watchErrors(flyer, 'recorder');
    await flyer.goto(base + '?passes=1');
    await waitFor(flyer, () => window.nx && window.nx.pass() >= 1, 'the first pass before recording');
    check(await flyer.$eval('#download', (b) => b.hidden), 'no "Download flight" without a flight');
    await flyer.click('#fly');
    await waitFor(flyer, () => !document.getElementById('glider').hidden && window.nx.running(),
                  'the glider for the recorder');
    await run(flyer, 300);
    await waitFor(flyer, () => window.nx.flights().length === 1, 'the recorded flight listed');
    await flyer.click('#download');
    const igc = await waitForFile(recordedDownloads, '.IGC');
    const igcText = igc ? fs.readFileSync(igc, 'latin1') : '';
    check(igcText.startsWith('AXNX005') && /\nB\d{6}\d{7}[NS]\d{8}[EW]A/.test(igcText),
          `"Download flight" gives the recorded flight as an IGC file (${path.basename(igc) || 'nothing'})`);
    await flyer.close();
    await pilot.close();

    // 14. What the page says of itself, and opened as a file.
    const about = await browser.newPage();
    await watchErrors(about, 'about');
    await about.goto(base + '?passes=1');
    await waitFor(about, () => window.nx && window.nx.pass() === 1, 'the first pass');
    const meta = await about.evaluate(() => ({
      title: document.title, description: document.querySelector('meta[name=description]').content,
      icon: !!document.querySelector('link[rel=icon]'), h1: document.querySelector('h1').textContent,
      main: !!document.querySelector('main'), tagline: document.getElementById('tagline').textContent,
    }));
    check(meta.title.includes('NX320') && meta.description.length > 40 && meta.icon && meta.main &&
          meta.h1.includes('NX320') && meta.tagline.length > 40,
          `the page has a title, a description, a favicon, a heading and a short line ("${meta.title}")`);
    await about.close();
    const asFile = await browser.newPage();
    asFile.on('pageerror', (e) => { console.log(`FAIL page error (file): ${e.message}`); failures++; });
    await asFile.goto('file://' + path.join(pageDir, 'index.html'));
    const served = await asFile.$eval('#loading', (l) => l.textContent);
    check(served.includes('must be served') && served.includes('tools/web.sh'),
          'opened as a file, the page says it must be served and how');
    await asFile.close();
    check(failedRequests.length === 0, `no request of the page failed (${failedRequests.join(' ') || 'none'})`);

    if (shotsDir) await pictures(browser);
    const size = ['index.html', 'nx320.js', 'nx320.wasm']
                     .reduce((sum, f) => sum + fs.statSync(path.join(pageDir, f)).size, 0);
    console.log(`info the page's download: ${(size / 1024).toFixed(0)} KiB`);
  } catch (e) {
    console.log(`FAIL ${e.message}`);
    failures++;
  } finally {
    await browser.close();
  }
  return true;
}

// The README's pictures of the page: on a desktop and on a phone, the start-up reports answered
// and the demo flight under way.
async function pictures(browser) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const context = await browser.createBrowserContext();
  for (const [file, device] of [['web-page.png', null], ['web-phone.png', KnownDevices['iPhone 13']]]) {
    const page = await context.newPage();
    if (device) await page.emulate(device);
    else await page.setViewport({ width: 900, height: 470 });
    await page.goto(base + '?passes=1');
    await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 300);
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    const bottom = await page.$eval('#bar', (b) => b.getBoundingClientRect().bottom + 8);
    const width = await page.evaluate(() => document.documentElement.clientWidth);
    await page.screenshot({ path: path.join(shotsDir, file), clip: { x: 0, y: 0, width, height: bottom } });
    console.log(`info picture ${path.join(shotsDir, file)}`);
    await page.close();
  }
  await context.close();
}

// ---- Firefox ----

async function firefoxRun() {
  if (!fs.existsSync(firefox)) {
    console.log(`SKIP Firefox: ${firefox} is not installed`);
    return;
  }
  let browser;
  try {
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
                                       userDataDir: path.join(work, 'firefox-profile'),
                                       defaultViewport: { width: 1200, height: 800 } });
  } catch (e) {
    console.log(`SKIP Firefox cannot start here: ${e.message.split('\n')[0]}`);
    return;
  }
  try {
    console.log(`info Firefox: ${await browser.version()}`);
    const page = await browser.newPage();
    page.on('pageerror', (e) => { console.log(`FAIL page error (Firefox): ${e.message}`); failures++; });
    const shots = headless(['2 key 1', '3 push', '4 key 1', '5 turn a +1', '7 key 1'], [1, 3, 4, 5, 6, 7]);
    await page.goto(base + '?passes=1');
    await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass (Firefox)');
    await sameAsHeadless(page, shots, 1, 'Firefox, ');
    const boxes = await controlBoxes(page);
    check(names.every((n) => boxes.controls[n] && boxes.controls[n].enabled),
          'Firefox: every control of the unit is a named page button');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await press(page, 'Knob push');
    await run(page, 1);
    await sameAsHeadless(page, shots, 3, 'Firefox, ');
    await page.focus('#lcd');
    await page.keyboard.press('F1');
    await run(page, 1);
    await sameAsHeadless(page, shots, 4, 'Firefox, ');
    await page.keyboard.press('ArrowDown');
    await run(page, 1);
    await sameAsHeadless(page, shots, 5, 'Firefox, ');
    await page.focus('#help-button');
    await page.keyboard.press('Enter');
    await run(page, 1);
    check(await page.$eval('#help', (h) => !h.hidden), 'Firefox: Enter on the focused "Help" button opens the help');
    await sameAsHeadless(page, shots, 6, 'Firefox, Enter on a page button does not reach the unit: ');
    await press(page, 'Soft key 1');
    await run(page, 1);
    await sameAsHeadless(page, shots, 7, 'Firefox, ');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3 });
    await waitFor(page, () => window.nx.layout() === 'upright', 'the upright layout (Firefox)');
    checkFingerLayout(await controlBoxes(page), 'Firefox, a narrow window', true);
  } catch (e) {
    console.log(`FAIL Firefox: ${e.message}`);
    failures++;
  } finally {
    await browser.close();
  }
}

let started = false;
try {
  started = await chromiumRun();
  await firefoxRun();
} finally {
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (!started) process.exit(77);
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
