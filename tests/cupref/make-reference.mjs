// Writes the reference tables of the shared CUP files (../shared/testdata/cup/*.cup) as an
// independent reader, the npm package cup-parser (pinned in package-lock.json), reads them:
// one line per point, tab-separated: its number in the file (from 1), name (UTF-8), latitude and
// longitude in millionths of a degree, elevation in metres, style, runway direction in degrees,
// runway length in metres and frequency in MHz (empty where the reader gives none).
//
// Made once and committed with CupReferenceTest.cpp; to make them again:
//   cd tests/cupref && npm ci && node make-reference.mjs
// A file that is not valid UTF-8 is decoded as Windows-1252, the format's legacy encoding.
import fs from 'fs';
import path from 'path';
import { fileURLToPath } from 'url';
import CUP from 'cup-parser';

const here = path.dirname(fileURLToPath(import.meta.url));
const shared = path.join(here, '..', '..', '..', 'shared', 'testdata', 'cup');
const metres = { m: 1, ft: 0.3048, km: 1000, nm: 1852, ml: 1609.344 };
const length = (d) => (d ? String(Math.round(d.value * metres[d.unit] * 1000) / 1000) : '');

for (const file of fs.readdirSync(shared).filter((f) => f.endsWith('.cup')).sort()) {
  const bytes = fs.readFileSync(path.join(shared, file));
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (e) {
    text = new TextDecoder('windows-1252').decode(bytes);
  }
  const { waypoints } = CUP.parse(text);
  const lines = waypoints.map((w, i) =>
    [
      i + 1,
      w.name.replace(/[\t\r\n]/g, ' '),
      Math.round(w.latitude * 1e6),
      Math.round(w.longitude * 1e6),
      length(w.elevation),
      w.style,
      w.runwayDirection === null ? '' : w.runwayDirection,
      length(w.runwayLength),
      w.frequency === null ? '' : w.frequency,
    ].join('\t'));
  const out = path.join(here, file.replace(/\.cup$/, '.tsv'));
  fs.writeFileSync(out, lines.join('\n') + '\n');
  console.log(`${file}: ${waypoints.length} points -> ${path.basename(out)}`);
}
