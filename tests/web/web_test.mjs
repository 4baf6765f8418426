// The page in a real browser: puppeteer-core drives the system's chromium, headless, against
// the page built into build-web/ and served here. It checks that
//   - the LCD canvas is pixel for pixel the headless frame's picture of the same pass, after
//     clicks on the soft keys and the knob, the wheel and keyboard keys (the menus open);
//   - a setting the pilot changed is kept in the browser's storage and is back after a reload,
//     and a corrupt kept state is set aside as on the desktop;
//   - files chosen with "Open files" restart the unit on them;
//   - the screenshot button downloads the LCD as a PNG;
// and it prints the time to the first pass, the bench rate and the page's size.
//
// usage: node web_test.mjs --page build-web --nx320 build/nx320 --data data
// Exit codes: 0 passed, 1 failed, 77 skipped (the browser cannot start here).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => {
    if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const pageDir = path.resolve(args.page || 'build-web');
const nx320 = path.resolve(args.nx320 || 'build/nx320');
const dataDir = path.resolve(args.data || 'data');
const chromium = args.chromium || '/usr/bin/chromium';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nx320-web-'));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The page's files, served as python3 -m http.server would.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(pageDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// The headless frame's LCD pictures of a key script, by pass.
function headlessShots(lines, passes) {
  const script = path.join(work, 'run.keys');
  const shots = {};
  const text = [...lines];
  for (const p of passes) {
    shots[p] = path.join(work, `pass${p}.png`);
    text.push(`${p} shot ${shots[p]}`);
  }
  fs.writeFileSync(script, text.join('\n') + '\n');
  const r = spawnSync(nx320, ['--headless', '--script', script, '--data', dataDir],
                      { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`nx320 --headless failed: ${r.stderr}`);
  return shots;
}

let browser;
try {
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--window-size=1200,800'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium, args: flags, userDataDir: path.join(work, 'profile'),
  });
} catch (e) {
  console.log(`SKIP the browser cannot start here: ${e.message.split('\n')[0]}`);
  server.close();
  process.exit(77);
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
async function sameAsHeadless(page, shots, pass) {
  const a = await canvasLcd(page), b = await pngLcd(page, shots[pass]);
  let differ = 0;
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) differ++;
  check(a.length === 640 * 240 && differ === 0,
        `pass ${pass}: the LCD canvas is the headless picture (${differ} pixels differ)`);
}

// A click on the panel at panel pixel (x, y), as the pilot's mouse does it.
async function clickPanel(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('unit').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 770 };
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}
const run = (page, n) => page.evaluate((k) => window.nx.run(k), n);
const dump = (page) => page.evaluate(() => window.nx.dump());
const softKey = [[44, 45], [44, 84], [44, 129], [44, 179]];
const knobPush = [44, 236], knobDown = [44, 255];

try {
  const page = await browser.newPage();
  page.on("pageerror", (e) => { console.log(`page error: ${e.stack}`); failures++; });

  // 1. Deterministic passes: the page against the headless frame.
  const shots = headlessShots(
    ['2 key 1', '3 push', '4 key 1', '5 turn a +1', '6 turn a +1', '7 key 1'],
    [1, 3, 4, 5, 6, 7]);
  await page.goto(base + '?passes=1');
  await waitFor(page, () => window.nx && window.nx.pass() === 1 && window.nxFirstPassMs,
                'the first pass');
  await sameAsHeadless(page, shots, 1);
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  await clickPanel(page, ...knobPush);
  await run(page, 1);
  await sameAsHeadless(page, shots, 3);
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  check((await dump(page)).includes('title="Menu1"'), 'soft key 1 opens the menu');
  await sameAsHeadless(page, shots, 4);
  await clickPanel(page, ...knobDown);
  await run(page, 1);
  await sameAsHeadless(page, shots, 5);
  const unit = await page.$('#unit');
  await unit.hover();
  await page.mouse.wheel({ deltaY: 100 });
  await run(page, 1);
  await sameAsHeadless(page, shots, 6);
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  check(!(await dump(page)).includes('title="Menu1"'), '"Main" closes the menu');
  await sameAsHeadless(page, shots, 7);

  // 2. The keyboard, and a setting kept in the browser's storage: infobox 5 shows the average.
  const syncs = await page.evaluate(() => window.nx.stateSyncs());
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
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  await clickPanel(page, ...knobPush);
  await run(page, 1);
  check((await dump(page)).includes('"avg m/s"'), 'after a reload the kept setting is back');

  // 3. Open files: a waypoint file and an airspace file of the pilot's restart the unit.
  const cup = path.join(work, 'mine.cup');
  fs.writeFileSync(cup, 'name,code,country,lat,lon,elev,style\n' +
                        '"Webtest Hill",WEBT,DE,4955.000N,01150.000E,500m,1\n' +
                        '"Webtest Field",WEBF,DE,4950.000N,01145.000E,420m,4\n');
  const air = path.join(work, 'mine.txt');
  fs.writeFileSync(air, 'AC D\nAN WEBTEST ZONE\nAL GND\nAH 3000ft\n' +
                        'DP 49:50:00 N 011:40:00 E\nDP 49:55:00 N 011:50:00 E\n' +
                        'DP 49:45:00 N 011:55:00 E\n');
  const input = await page.$('#files');
  await input.uploadFile(cup, air);
  await waitFor(page, () => window.nx.files().waypoints === 'mine.cup' &&
                            window.nx.files().airspace === 'mine.txt', 'the files in use');
  await run(page, 1);
  check((await dump(page)).includes('text="1 Airspaces loaded; 0 faults"'),
        'the unit restarted on the chosen airspace file');
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  check((await dump(page)).includes('text="2 Waypoints loaded; 0 faults"'),
        'the unit restarted on the chosen waypoint file');

  // A flight log without a fix is refused with its reason; a good one is flown.
  const bad = path.join(work, 'bad.igc');
  fs.writeFileSync(bad, 'AXXX001 test\r\nHFDTE151226\r\nno fixes here\r\n');
  await input.uploadFile(bad);
  await waitFor(page, () => window.nx.message() !== '', 'the refusal of the flight log');
  const refusal = await page.evaluate(() => window.nx.message());
  check(refusal.includes('bad.igc') && (await page.evaluate(() => window.nx.files().igc)) === '' &&
        (await page.evaluate(() => window.nx.running())),
        `a flight log that cannot be flown is refused and the unit runs on (${refusal})`);
  const igc = path.join(work, 'flight.igc');
  fs.writeFileSync(igc, 'AXXX001 test\r\nHFDTE151226\r\n' +
                        'B1200004955000N01150000EA0050000550\r\n' +
                        'B1200014955010N01150010EA0050100551\r\n' +
                        'B1200024955020N01150020EA0050200552\r\n');
  await input.uploadFile(igc);
  await waitFor(page, () => window.nx.files().igc === 'flight.igc', 'the flight log in use');
  check((await page.evaluate(() => window.nx.message())) === '' &&
        (await page.evaluate(() => window.nx.files().waypoints)) === 'mine.cup',
        'a good flight log is flown with the files chosen before');

  // A file is told by its content: a picture is refused by name and the unit keeps its files; a
  // recorded NMEA stream, whatever its name, is replayed like a flight log.
  const picture = path.join(work, 'photo.cup');
  fs.writeFileSync(picture, Buffer.from('89504e470d0a1a0a0000000d4948445200000280000000f0', 'hex'));
  await input.uploadFile(picture);
  await waitFor(page, () => window.nx.message().includes('photo.cup'), 'the refusal of the picture');
  check((await page.evaluate(() => window.nx.message())) ===
            'photo.cup: not a waypoint, airspace or flight file' &&
        (await page.evaluate(() => window.nx.files().waypoints)) === 'mine.cup' &&
        (await page.evaluate(() => window.nx.files().igc)) === 'flight.igc',
        'a file of no known kind is refused and the unit keeps its files');
  const nmea = path.join(work, 'stream.txt');
  fs.writeFileSync(nmea,
                   '$GPRMC,120000,A,4700.000,N,01100.000,E,50.0,90.0,270312,,,A*79\r\n' +
                   '$GPRMC,120001,A,4700.000,N,01100.010,E,50.0,90.0,270312,,,A*79\r\n');
  await input.uploadFile(nmea);
  await waitFor(page, () => window.nx.files().nmea === 'stream.txt', 'the NMEA recording in use');
  check((await page.evaluate(() => window.nx.files().igc)) === '' &&
        (await page.evaluate(() => window.nx.files().waypoints)) === 'mine.cup',
        'a recorded NMEA stream is flown instead of the flight log, with the files chosen before');

  // 4. The screenshot button: the LCD as a PNG of 640 x 240.
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#shot');
  let png = '';
  for (let i = 0; i < 100 && !png; i++) {
    await new Promise((r) => setTimeout(r, 50));
    png = fs.readdirSync(downloads).find((f) => f.endsWith('.png')) || '';
  }
  const header = png ? fs.readFileSync(path.join(downloads, png)) : Buffer.alloc(0);
  check(header.length > 24 && header.readUInt32BE(16) === 640 && header.readUInt32BE(20) === 240,
        `the screenshot button downloads the LCD (${png || 'nothing'})`);

  // 5. A corrupt kept state is set aside and the unit starts fresh.
  await page.evaluate(() => window.nx.writeState('not a state'));
  await page.reload();
  await waitFor(page, () => window.nx && window.nx.pass() === 1, 'the first pass');
  await clickPanel(page, ...softKey[0]);
  await run(page, 1);
  await clickPanel(page, ...knobPush);
  await run(page, 1);
  check((await dump(page)).includes('text="Saved state is not a state file: not loaded"'),
        'a bad kept state is not loaded');
  const kept = await page.evaluate(() => window.nx.stateFiles());
  check(kept.includes('nx320.state.bad-1'), `the bad state is set aside (${kept.join(' ')})`);

  // 6. The unit at its own pace, how soon it shows, and the bench.
  const paced = await browser.newPage();
  await paced.goto(base);
  await waitFor(paced, () => window.nx && window.nx.pass() >= 1, 'the first pass at the pace');
  const first = await paced.evaluate(() => window.nxFirstPassMs);
  const pace = await paced.evaluate(async () => {
    const p0 = window.nx.pass(), t0 = performance.now();
    await new Promise((r) => setTimeout(r, 2000));
    return (window.nx.pass() - p0) * 1000 / (performance.now() - t0);
  });
  console.log(`info first pass shown ${Math.round(first)} ms after loading; ` +
              `${pace.toFixed(1)} passes a second at the unit's pace`);
  check(pace > 0, 'the unit runs at its pace');
  await paced.goto(base + '?bench=5000');
  await waitFor(paced, () => window.nxBench, 'the bench', 60000);
  const bench = await paced.evaluate(() => window.nxBench);
  console.log(`info bench: ${bench.passes} passes in ${Math.round(bench.ms)} ms: ` +
              `${Math.round(bench.rate)} passes/s`);
  const size = ['index.html', 'nx320.js', 'nx320.wasm']
                   .reduce((sum, f) => sum + fs.statSync(path.join(pageDir, f)).size, 0);
  console.log(`info the page's download: ${(size / 1024).toFixed(0)} KiB`);

  // 7. Fly it yourself: the page's glider controls, by their labels, fly a few seconds.
  const flying = await browser.newPage();
  await flying.goto(base);
  await waitFor(flying, () => window.nx && window.nx.pass() >= 1, 'the first pass before flying');
  await flying.click('#fly');
  await waitFor(flying, () => document.getElementById('glider').classList.contains('flying'),
                'the glider controls');
  for (const label of ['Bank right', 'Bank right', 'Faster']) {
    await flying.click(`[aria-label="${label}"]`);
    await run(flying, 2);
  }
  await run(flying, 50);
  const flownTitle = await flying.evaluate(() => document.title);
  check(/bank \+30° +105 km\/h +\d+ m/.test(flownTitle),
        `the page's controls bank and speed up the glider (${flownTitle})`);
} catch (e) {
  console.log(`FAIL ${e.message}`);
  failures++;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
