// Reads the unit's recorded flight files with an independent IGC reader (igc-parser, strict) and
// compares every recorded fix with the flight log the unit replayed: each must lie within a
// distance of the source's track near the same time.
//
//   node check_flights.mjs --flights DIR --source FILE [--count N] [--metres 50]
//
// Prints one line per file and exits with 1 on the first fault.
import fs from 'node:fs';
import path from 'node:path';
import IGCParser from 'igc-parser';

const args = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const flightsDir = arg('--flights');
const sourceFile = arg('--source');
const expectCount = arg('--count') === undefined ? undefined : Number(arg('--count'));
const limit = Number(arg('--metres', '50'));

function fail(text) {
  console.error('check_flights: ' + text);
  process.exit(1);
}

// Metres between two points on a sphere of the earth's mean radius.
function metres(aLat, aLon, bLat, bLon) {
  const r = 6371008.8;
  const rad = Math.PI / 180;
  const dLat = (bLat - aLat) * rad;
  const dLon = (bLon - aLon) * rad;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(aLat * rad) * Math.cos(bLat * rad) * Math.sin(dLon / 2) ** 2;
  return 2 * r * Math.asin(Math.min(1, Math.sqrt(h)));
}

// Metres from point p to the segment a-b, in a local flat frame around p (segments are short).
function toSegment(p, a, b) {
  const k = Math.cos(p.latitude * Math.PI / 180);
  const ax = (a.longitude - p.longitude) * k, ay = a.latitude - p.latitude;
  const bx = (b.longitude - p.longitude) * k, by = b.latitude - p.latitude;
  const dx = bx - ax, dy = by - ay;
  const len = dx * dx + dy * dy;
  const t = len === 0 ? 0 : Math.max(0, Math.min(1, -(ax * dx + ay * dy) / len));
  const x = ax + t * dx, y = ay + t * dy;
  return metres(p.latitude, p.longitude, p.latitude + y, p.longitude + x / k);
}

if (!flightsDir) fail('no --flights folder');
const files = fs.readdirSync(flightsDir).filter((f) => f.endsWith('.IGC')).sort();
if (expectCount !== undefined && files.length !== expectCount)
  fail(`${files.length} flight files, expected ${expectCount}`);

let source = null;
if (sourceFile) {
  source = IGCParser.parse(fs.readFileSync(sourceFile, 'latin1'), { lenient: true });
  source.fixes = source.fixes.filter((f) => f.valid);
  if (source.fixes.length < 2) fail('the source has no track');
}

for (const name of files) {
  const text = fs.readFileSync(path.join(flightsDir, name), 'latin1');
  let flight;
  try {
    flight = IGCParser.parse(text); // strict: any record that does not read throws
  } catch (e) {
    fail(`${name}: ${e.message}`);
  }
  if (flight.security) fail(`${name}: a G record claims a security`);
  if (flight.fixes.length === 0) fail(`${name}: no fixes`);
  if (!flight.loggerType || !/simulator/i.test(flight.loggerType)) fail(`${name}: recorder type ${flight.loggerType}`);
  let worst = 0;
  if (source) {
    if (source.date !== flight.date) fail(`${name}: date ${flight.date}, the source's ${source.date}`);
    let j = 0;
    for (const fix of flight.fixes) {
      while (j + 1 < source.fixes.length && source.fixes[j + 1].timestamp < fix.timestamp - 10000) ++j;
      let best = Infinity;
      for (let k = j; k + 1 < source.fixes.length && source.fixes[k].timestamp <= fix.timestamp + 10000; ++k)
        best = Math.min(best, toSegment(fix, source.fixes[k], source.fixes[k + 1]));
      if (!(best <= limit)) fail(`${name}: the fix at ${fix.time} lies ${best.toFixed(1)} m from the source's track`);
      worst = Math.max(worst, best);
    }
  }
  console.log(`${name}: ${flight.fixes.length} fixes, ${flight.date}, pilot "${flight.pilot}"` +
    (source ? `, at most ${worst.toFixed(1)} m from the source's track` : ''));
}
console.log(`check_flights: ${files.length} files read`);
