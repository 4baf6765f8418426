// The page's side of the web frame (built into nx320.js ahead of the runtime, after state.js and
// files.js): the page modes, the loading, the layout of the panel and the unit's controls, the
// pointers, keyboard and wheel, the pace of the passes, the messages, the screenshot and the
// recording.
//
// Page modes (the address's query):
//   (none)        the unit runs at its own pace, a pass every 100 ms
//   ?passes=N     N passes at once, then the unit holds; nx.run(K) runs K more (for tests: the
//                 same passes give the same LCD as nx320 --headless)
//   ?bench[=N]    N passes (default 20000) as fast as they go, then the rate is shown and the
//                 unit goes on at its own pace
// The test hooks are on window.nx.

var nxParams = new URLSearchParams(location.search);
var nxReady = false; // the runtime is there and the frame has handed its panel
var nxRunning = false;

Module.nxMode = function () {
  if (nxParams.has('passes')) return 1;
  if (nxParams.has('bench')) return 2;
  return 0;
};
Module.nxModeCount = function () {
  if (nxParams.has('passes')) return Math.max(0, parseInt(nxParams.get('passes'), 10) || 0);
  if (nxParams.has('bench')) return Math.max(1, parseInt(nxParams.get('bench'), 10) || 20000);
  return 0;
};

function $(id) { return document.getElementById(id); }

// ---- The unit's controls ----
//
// One row per control of the unit. A panel control gives `name`, its accessible name, and
// `key`, the frame's hardkey, held down while a pointer (or a key) holds the control; it is
// drawn as the panel draws it, and sits where `place` says: 'soft' the soft-key column, 'knob'
// the knob (`cell` its column and row in the knob's 3 x 3 cross), 'off' under the knob. A page
// control gives `id`, `text` (shown on it, its name unless `name` gives one), `title`, `act`
// (called on each press) and `group`, the id of the page element it joins; the page shows the
// element while it has a use (the replay's keys during a replay, the glider's while the pilot
// flies one).
var nxControls = [
  { name: 'Soft key 1', key: 0, place: 'soft' },
  { name: 'Soft key 2', key: 1, place: 'soft' },
  { name: 'Soft key 3', key: 2, place: 'soft' },
  { name: 'Soft key 4', key: 3, place: 'soft' },
  { name: 'Knob up', key: 7, place: 'knob', cell: [1, 0] },
  { name: 'Knob down', key: 4, place: 'knob', cell: [1, 2] },
  { name: 'Knob left', key: 6, place: 'knob', cell: [0, 1] },
  { name: 'Knob right', key: 8, place: 'knob', cell: [2, 1] },
  { name: 'Knob push', key: 5, place: 'knob', cell: [1, 1] },
  { name: 'Off', key: 9, place: 'off' },
  // A replay's keys: the frame's replay keys 1 slower, 2 faster, 3 pause or go on.
  { id: 'replay-slower', text: 'Slower', title: 'Replay slower ([)', group: 'replay',
    act: function () { Module._nx_replay_key(1); } },
  { id: 'replay-pause', text: 'Pause', title: 'Pause the replay or go on (P)', group: 'replay',
    act: function () { Module._nx_replay_key(3); } },
  { id: 'replay-faster', text: 'Faster', title: 'Replay faster (])', group: 'replay',
    act: function () { Module._nx_replay_key(2); } },
  // A hand-flown glider's bank and air speed (the frame's controls 1 and 2, a step each way).
  { id: 'bank-left', name: 'Bank left', text: '\u25c0 Bank', title: 'Bank left (A)', group: 'glider',
    act: function () { Module._nx_control(1, -1); } },
  { id: 'bank-right', name: 'Bank right', text: 'Bank \u25b6', title: 'Bank right (D)', group: 'glider',
    act: function () { Module._nx_control(1, 1); } },
  { id: 'slower', name: 'Slower', text: 'Slower', title: 'Fly slower (S)', group: 'glider',
    act: function () { Module._nx_control(2, -1); } },
  { id: 'faster', name: 'Faster', text: 'Faster', title: 'Fly faster (W)', group: 'glider',
    act: function () { Module._nx_control(2, 1); } },
];

// The panel as the frame hands it (its size, the LCD's place, each hardkey's box); until then
// only its size.
var nxGeometry = { width: 770, height: 316, lcd: [89, 36, 640, 240], controls: [] };
Module.nxPanel = function (geometry) {
  nxGeometry = geometry;
  nxLayout();
};

function nxBox(key) {
  for (var i = 0; i < nxGeometry.controls.length; i++)
    if (nxGeometry.controls[i].key === key) return nxGeometry.controls[i].box;
  return null;
}
// The box around all of the knob's parts.
function nxKnobBox() {
  var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  nxControls.forEach(function (c) {
    var b = c.place === 'knob' && nxBox(c.key);
    if (!b) return;
    x0 = Math.min(x0, b[0]); y0 = Math.min(y0, b[1]);
    x1 = Math.max(x1, b[0] + b[2]); y1 = Math.max(y1, b[1] + b[3]);
  });
  return x0 === Infinity ? null : [x0, y0, x1 - x0, y1 - y0];
}

function nxMakeControls() {
  var unit = $('unit');
  nxControls.forEach(function (c) {
    var b = document.createElement('button');
    b.type = 'button';
    b.disabled = true;
    if (c.key !== undefined) {
      b.setAttribute('aria-label', c.name);
      b.dataset.key = c.key;
      if (c.place !== 'knob') {
        b.className = 'face';
        b.appendChild(document.createElement('canvas'));
      }
      unit.appendChild(b);
    } else {
      b.id = c.id;
      b.textContent = c.text;
      b.title = c.title;
      if (c.name) b.setAttribute('aria-label', c.name);
      $(c.group).appendChild(b);
    }
    c.button = b;
    nxBindControl(b, c);
  });
}

// ---- Pointers and presses ----

// Each pointer that holds a control, by pointer id.
var nxPointers = new Map();

// A control pressed (down) or let go.
function nxPress(c, down) {
  if (c.key === undefined) {
    if (down) c.act();
    return;
  }
  var r = Module._nx_press(c.key, down ? 1 : 0);
  if (r === 2) nxSwitchOn();
}

function nxLetGo(pointerId) {
  var c = nxPointers.get(pointerId);
  if (!c) return;
  nxPointers.delete(pointerId);
  nxPress(c, false);
}

function nxLetAllGo() {
  Array.from(nxPointers.keys()).forEach(nxLetGo);
  if (nxReady) Module._nx_release_all();
}

// The unit takes the focus from a touch or a click: no focus ring then (the keyboard's Tab
// shows one).
function nxFocusUnit() {
  var lcd = $('lcd');
  lcd.dataset.pointer = '1';
  lcd.focus({ preventScroll: true });
}

function nxBindControl(button, c) {
  button.addEventListener('pointerdown', function (e) {
    if (!nxReady || button.disabled || e.button > 0) return;
    // The unit takes the focus (Enter then pushes the knob instead of pressing this button
    // again), and a touch neither scrolls nor selects.
    e.preventDefault();
    nxFocusUnit();
    if (nxPointers.has(e.pointerId)) nxLetGo(e.pointerId);
    nxPointers.set(e.pointerId, c);
    try {
      button.setPointerCapture(e.pointerId);
    } catch (err) {
      // A pointer that is already gone: its up comes as for any other.
    }
    nxPress(c, true);
  });
  button.addEventListener('mousedown', function (e) { e.preventDefault(); });
  ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
    button.addEventListener(type, function (e) { nxLetGo(e.pointerId); });
  });
  // A press from the keyboard or a screen reader (a pointer's click was its down and up).
  button.addEventListener('click', function (e) {
    if (e.detail !== 0 || !nxReady || button.disabled) return;
    nxPress(c, true);
    nxPress(c, false);
  });
  button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
}

// ---- Layout ----

var nxLayoutKind = '';
// The scale of the LCD: whole device pixels per LCD pixel where the room allows one that is
// not much smaller (on a screen of large pixels, always), else the room itself, which drops no
// LCD row or column as long as it gives at least one device pixel per LCD pixel.
function nxSharp(fit, dpr) {
  var whole = Math.floor(fit);
  if (whole >= 1 && (whole >= 0.75 * fit || dpr < 2)) return whole;
  return fit;
}

// Where each thing goes, in CSS pixels relative to the unit.
function nxPlace(el, x, y, w, h) {
  el.style.left = x + 'px';
  el.style.top = y + 'px';
  el.style.width = w + 'px';
  el.style.height = h + 'px';
}

// Centres for buttons of `size` wanting `wanted` (in order), at least `size + gap` apart and
// not above `top`.
function nxSpread(wanted, size, gap, top) {
  var at = [];
  wanted.forEach(function (y, i) {
    var lowest = i ? at[i - 1] + size + gap : top + size / 2;
    at.push(Math.max(y, lowest));
  });
  return at;
}

function nxLayout() {
  var unit = $('unit');
  var g = nxGeometry;
  var dpr = window.devicePixelRatio || 1;
  var snap = function (v) { return Math.round(v * dpr) / dpr; };
  var W = document.documentElement.clientWidth;
  var H = document.documentElement.clientHeight;
  // Fingers: a coarse pointer, or a touch screen without a fine one.
  var media = function (q) { return window.matchMedia && window.matchMedia(q).matches; };
  var coarse = media('(pointer: coarse)') || (navigator.maxTouchPoints > 0 && !media('(pointer: fine)'));
  var top = $('unit').getBoundingClientRect().top + window.scrollY;
  var below = $('bar').offsetHeight + ($('replay').hidden ? 0 : $('replay').offsetHeight) +
              ($('glider').hidden ? 0 : $('glider').offsetHeight) + 12;
  var pad = 2 * (parseFloat(getComputedStyle(document.body).paddingLeft) || 0);
  var roomW = W - pad, roomH = Math.max(160, H - top - below);
  var fitPanel = Math.min(roomW * dpr / g.width, roomH * dpr / g.height);
  // The panel as on the desktop for a mouse, when it is not much smaller than its own pixels.
  var kind = !coarse && fitPanel >= 1 && fitPanel >= 0.9 * dpr ? 'panel' : W > H ? 'across' : 'upright';
  nxLayoutKind = kind;
  unit.dataset.layout = kind;
  var lcd = $('lcd'), knob = $('knob');
  var lcdBox; // the LCD's place in the unit
  var places = {}; // each panel control's place, by hardkey
  var knobPlace = null;
  var finger = 44;

  if (kind === 'panel') {
    var scale = nxSharp(fitPanel, dpr) / dpr;
    var uw = snap(g.width * scale), uh = snap(g.height * scale);
    nxPlace(unit, 0, 0, uw, uh);
    unit.style.position = 'relative';
    nxPlace($('panel'), 0, 0, uw, uh);
    lcdBox = [snap(g.lcd[0] * scale), snap(g.lcd[1] * scale), snap(g.lcd[2] * scale), snap(g.lcd[3] * scale)];
    g.controls.forEach(function (c) {
      places[c.key] = [snap(c.box[0] * scale), snap(c.box[1] * scale), snap(c.box[2] * scale), snap(c.box[3] * scale)];
    });
  } else {
    var gap = 6;
    var lcdScale, cell, lcdW, lcdH;
    if (kind === 'across') {
      // The panel as on the desktop: the soft keys left of the screen, level with their labels
      // where finger-sized keys allow; the knob and the off key right of it.
      cell = Math.max(finger, Math.min(72, Math.floor(Math.min((roomH - gap) / 4.2, roomW / 14))));
      var leftW = cell + 2 * gap, rightW = 3 * cell + 2 * gap;
      lcdScale = nxSharp(Math.min((roomW - leftW - rightW) * dpr / g.lcd[2], roomH * dpr / g.lcd[3]), dpr) / dpr;
      lcdW = snap(g.lcd[2] * lcdScale);
      lcdH = snap(g.lcd[3] * lcdScale);
      var uh2 = Math.max(lcdH + 2 * gap, 4 * cell + 5 * gap, 4 * cell + 3 * gap + 2 * gap);
      var uw2 = leftW + lcdW + rightW;
      nxPlace(unit, 0, 0, uw2, uh2);
      lcdBox = [leftW, snap((uh2 - lcdH) / 2), lcdW, lcdH];
      var soft = nxControls.filter(function (c) { return c.place === 'soft'; });
      var wanted = soft.map(function (c, i) {
        var b = nxBox(c.key);
        var row = b ? b[1] + b[3] / 2 - g.lcd[1] : (i + 0.5) * g.lcd[3] / 4;
        return lcdBox[1] + row * lcdScale;
      });
      var at = nxSpread(wanted, cell, gap, gap);
      var overflow = at[at.length - 1] + cell / 2 + gap - uh2;
      soft.forEach(function (c, i) {
        places[c.key] = [gap, snap(at[i] - cell / 2 - Math.max(0, overflow)), cell, cell];
      });
      var kx = leftW + lcdW + gap, ky = gap;
      knobPlace = [kx, ky, 3 * cell, 3 * cell];
      var off = nxControls.filter(function (c) { return c.place === 'off'; });
      off.forEach(function (c) { places[c.key] = [kx + cell, ky + 3 * cell + 2 * gap, cell, cell]; });
    } else {
      // Upright: the screen across the whole width, the soft keys in a row under it, then the
      // knob and the off key.
      lcdScale = nxSharp(roomW * dpr / g.lcd[2], dpr) / dpr;
      lcdW = snap(g.lcd[2] * lcdScale);
      lcdH = snap(g.lcd[3] * lcdScale);
      var uw3 = Math.max(lcdW, 6 * finger);
      cell = Math.max(finger, Math.min(80, Math.floor(Math.min(uw3 / 5.5, (roomH - lcdH - 5 * gap) / 5))));
      var rowY = lcdH + 2 * gap;
      var soft2 = nxControls.filter(function (c) { return c.place === 'soft'; });
      var step = (uw3 - soft2.length * cell) / (soft2.length + 1);
      soft2.forEach(function (c, i) {
        places[c.key] = [snap(step + i * (cell + step)), rowY, cell, cell];
      });
      var ky2 = rowY + cell + 2 * gap;
      var kx2 = snap((uw3 - 4 * cell - 3 * gap) / 2);
      knobPlace = [kx2, ky2, 3 * cell, 3 * cell];
      nxControls.filter(function (c) { return c.place === 'off'; }).forEach(function (c) {
        places[c.key] = [kx2 + 3 * cell + 3 * gap, ky2 + cell, cell, cell];
      });
      nxPlace(unit, 0, 0, uw3, ky2 + 3 * cell + gap);
      lcdBox = [snap((uw3 - lcdW) / 2), gap, lcdW, lcdH];
    }
    nxControls.forEach(function (c) {
      if (c.place === 'knob') places[c.key] = [knobPlace[0] + c.cell[0] * cell, knobPlace[1] + c.cell[1] * cell, cell, cell];
    });
  }
  unit.style.left = unit.style.top = '';
  unit.style.position = 'relative';
  nxPlace(lcd, lcdBox[0], lcdBox[1], lcdBox[2], lcdBox[3]);
  nxPlace($('loading'), lcdBox[0], lcdBox[1], lcdBox[2], lcdBox[3]);
  if (knobPlace) nxPlace(knob, knobPlace[0], knobPlace[1], knobPlace[2], knobPlace[3]);
  nxControls.forEach(function (c) {
    if (c.key === undefined) return;
    var p = places[c.key];
    c.button.hidden = !p;
    if (p) nxPlace(c.button, p[0], p[1], p[2], p[3]);
  });
  nxDrawFaces();
}

// The controls beside the screen drawn as the panel draws them: each a piece of the panel's
// picture (the knob one piece under its five parts).
function nxDrawFaces() {
  if (nxLayoutKind === 'panel' || !nxGeometry.controls.length) return;
  var panel = $('panel');
  var dpr = window.devicePixelRatio || 1;
  var draw = function (canvas, box) {
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    var ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = true;
    ctx.drawImage(panel, box[0], box[1], box[2], box[3], 0, 0, w, h);
  };
  nxControls.forEach(function (c) {
    var canvas = c.button && c.button.querySelector('canvas');
    var box = c.key !== undefined && nxBox(c.key);
    if (canvas && box) draw(canvas, box);
  });
  var knobBox = nxKnobBox();
  if (knobBox) draw($('knob'), knobBox);
}

// ---- What the frame hands the page ----

var nxDrawn = 0;
Module.nxPutImage = function (which, ptr, width, height) {
  var canvas = which ? $('lcd') : $('panel');
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  nxDrawn++;
  if (!which) nxDrawFaces();
};

// What the frame reports (a reason the unit did not start, the bench's rate).
var nxLastReport = '';
Module.nxReport = function (text) {
  nxLastReport = text;
  if (text && !nxStarting) nxSay(nxPilotText(text));
};

Module.nxUnitOff = function () {
  nxRunning = false;
  if (!nxStarting) nxSay('The unit is off. Press the red key (or O) to switch it on.');
};

// Whether the unit runs, a replay's status ("flight.igc 12:00:01 UTC x1 paused") or a glider's
// (its bank, air speed and altitude), and whether the pilot steers a glider. The status shows
// under the unit and in the page's title, as in the window's.
var nxTitle = document.title;
Module.nxUnitStatus = function (running, status, steered) {
  nxRunning = running === 1;
  var shown = nxRunning && status !== '';
  $('replay-status').textContent = status;
  $('replay-pause').textContent = / paused/.test(status) ? 'Go on' : 'Pause';
  document.title = shown ? 'NX320 - ' + status : nxTitle;
  var changed = false;
  var show = function (id, visible) {
    if ($(id).hidden === !visible) return;
    $(id).hidden = !visible;
    changed = true;
  };
  show('replay', shown);
  show('glider', nxRunning && steered === 1);
  ['replay-slower', 'replay-pause', 'replay-faster'].forEach(function (id) { $(id).hidden = steered === 1; });
  if (changed) nxLayout();
  nxShowStatus();
};

Module.nxFirstPass = function () {
  $('loading').hidden = true;
  nxListFlights();
  if (window.nxFirstPassMs === undefined) {
    window.nxFirstPassMs = performance.now();
    console.log('nx320: first pass shown ' + Math.round(window.nxFirstPassMs) + ' ms after loading');
  }
};

Module.nxBenchDone = function (passes, ms) {
  window.nxBench = { passes: passes, ms: ms, rate: passes * 1000 / ms };
  console.log('nx320: bench ' + passes + ' passes in ' + Math.round(ms) + ' ms: ' +
              Math.round(passes * 1000 / ms) + ' passes/s');
};

// ---- Messages ----

// A path of the unit's file system as the pilot knows the file.
function nxPilotText(text) {
  return String(text)
    .replace(/\/user\/[a-z]+\/([^\s:;,]+)/g, '$1')
    .replace(/\/data\/(NX300[A-Z]+\.[a-z]+)/g, 'the sample file $1')
    .replace(/\/state\/nx320\.state[\w.-]*/g, 'the kept state');
}

// The unit's lines for the engineer (standard error) that a pilot must know of, in his words.
var nxConsoleWords = [
  [/^nx320: (.*): not read: (.*)$/, function (m) {
    return 'The file ' + nxPilotText(m[1]) + ' was not read: it is ' + m[2] + '.';
  }],
  [/^nx320: (.*): read though it is not text[^;]*; (\d+) records stored, (\d+) faulted/, function (m) {
    return 'The file ' + nxPilotText(m[1]) + ' is not a text file: of it ' + m[2] +
           ' records were stored and ' + m[3] + ' lines were faults.';
  }],
  [/^nx320: (.*): read.*; store full after (\d+) (\w+); (\d+) not stored/, function (m) {
    return 'The unit\'s memory is full: of ' + nxPilotText(m[1]) + ', ' + m[4] + ' ' + m[3] +
           ' did not fit and are not on the unit (the first ' + m[2] + ' are).';
  }],
  [/^nx320: (\d+) of your points and tasks could not be loaded: memory full$/, function (m) {
    return m[1] + ' of your points and tasks did not fit into the unit\'s memory: they are kept ' +
           'and come back when there is room.';
  }],
  [/^nx320: state not saved in .*?: (.*)$/, function (m) {
    return 'The unit\'s state could not be kept: ' + nxPilotText(m[1]) + '.';
  }],
  [/^nx320: .*(is corrupt|is cut short|is empty|is of another version|is not a state file|cannot be read); (.*); starting fresh$/, function (m) {
    return 'The kept state ' + m[1] + ': it was not loaded and the unit starts afresh (' +
           m[2].replace(/^kept as (.*\/)?/, 'set aside as ') + ').';
  }],
];
function nxConsoleLine(text) {
  for (var i = 0; i < nxConsoleWords.length; i++) {
    var m = nxConsoleWords[i][0].exec(text);
    if (m) {
      nxSay(nxConsoleWords[i][1](m), 'warn');
      return;
    }
  }
}

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) {
  console.log(text);
  nxConsoleLine(text);
};

var nxMessages = [];
var nxMessagesShown = 6;
// Shows a message under the unit (`kind` 'warn' for a problem); `action` ({ text, run }) adds a
// button to it.
function nxSay(text, kind, action) {
  if (!text) return;
  nxMessages.push(text);
  var list = $('messages');
  if (!list) return;
  var item = document.createElement('li');
  if (kind) item.className = kind;
  item.textContent = text;
  if (action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = action.text;
    b.addEventListener('click', action.run);
    item.appendChild(b);
  }
  list.appendChild(item);
  while (list.children.length > nxMessagesShown) list.removeChild(list.firstChild);
}

function nxShowStatus() {
  var status = $('status');
  if (!status) return;
  var files = nxFileList(nxFiles, nxFly);
  status.textContent = !nxReady ? '' : !nxRunning ? 'The unit is off' :
                       (files ? 'On your files: ' + files : 'On the sample data') +
                       (nxFly ? ', flown by you' : '');
}

// ---- The pace of the passes ----

var nxTimer = 0;
var nxTicks = 0;
var nxHidden = false;
// Runs the passes that are due and waits for the next (none while the unit is off, holds, or
// the page is hidden).
function nxSchedule(ms) {
  if (nxTimer) clearTimeout(nxTimer);
  nxTimer = 0;
  if (ms < 0 || nxHidden || !nxReady) return;
  nxTimer = setTimeout(nxTick, ms);
}
function nxTick() {
  nxTimer = 0;
  nxTicks++;
  nxSchedule(Module._nx_tick());
}

// ---- Loading ----

function nxLoading(text) {
  var loading = $('loading');
  if (loading) loading.textContent = text;
}

// The program (nx320.wasm) fetched with its progress shown.
Module.instantiateWasm = function (imports, receive) {
  var shown = -1;
  fetch('nx320.wasm', { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error('nx320.wasm: ' + response.status + ' ' + response.statusText);
    var total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader();
    var parts = [], got = 0;
    var pump = function () {
      return reader.read().then(function (r) {
        if (r.done) {
          var all = new Uint8Array(got), at = 0;
          parts.forEach(function (p) { all.set(p, at); at += p.length; });
          return all.buffer;
        }
        parts.push(r.value);
        got += r.value.length;
        var percent = total ? Math.min(99, Math.floor(got * 100 / total)) : -1;
        if (percent !== shown) {
          shown = percent;
          nxLoading(percent >= 0 ? 'Loading … ' + percent + ' %' : 'Loading … ' + Math.round(got / 1024) + ' KiB');
        }
        return pump();
      });
    };
    return pump();
  }).then(function (bytes) {
    nxLoading('Starting …');
    return WebAssembly.instantiate(bytes, imports);
  }).then(function (result) {
    receive(result.instance, result.module);
  }).catch(function (e) {
    console.log('nx320: the unit could not load: ' + e);
    nxLoading('The unit could not load (' + e.message + '). Reload the page to try again.');
  });
  return {};
};
nxLoading('Loading …');

// Once the runtime has run the frame's start: the controls wake up and the unit starts.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  nxReady = true;
  nxControls.forEach(function (c) { c.button.disabled = false; });
  ['shot', 'record', 'fly'].forEach(function (id) { $(id).disabled = false; });
  nxLayout();
  // A page opened in a tab that is not shown starts paused.
  nxFirstStart().then(nxVisibility);
});

// ---- The keyboard and the wheel ----

function nxUnitHasFocus() {
  var a = document.activeElement;
  return !a || a === document.body || a === document.documentElement || $('unit').contains(a);
}

function nxKeyEvent(e, down) {
  if (!nxReady || e.ctrlKey || e.altKey || e.metaKey || !nxUnitHasFocus()) return;
  var a = document.activeElement;
  // Enter and Space on one of the unit's buttons press that button.
  if ((e.key === 'Enter' || e.key === ' ') && a && a.tagName === 'BUTTON') return;
  if (e.key === 'F12' || e.key === 'PrintScreen') {
    if (down && !e.repeat) nxScreenshot();
    e.preventDefault();
    return;
  }
  var r = Module.ccall('nx_key', 'number', ['string', 'number', 'number'],
                       [e.key, down ? 1 : 0, e.repeat ? 1 : 0]);
  if (r) e.preventDefault();
  if (r === 2) nxSwitchOn();
}

function nxSetUpInput() {
  var unit = $('unit');
  window.addEventListener('keydown', function (e) { nxKeyEvent(e, true); });
  window.addEventListener('keyup', function (e) { nxKeyEvent(e, false); });
  window.addEventListener('blur', nxLetAllGo);
  var wheel = 0;
  unit.addEventListener('wheel', function (e) {
    e.preventDefault();
    if (!nxReady) return;
    var second = e.shiftKey || e.deltaX !== 0;
    var amount = e.deltaX !== 0 ? e.deltaX : e.deltaY;
    if (e.deltaMode !== 0) {
      Module._nx_turn(second ? 1 : 0, Math.sign(amount));
      return;
    }
    // Pixels: a notch of a mouse wheel is one detent; small steps (a touchpad) add up to one.
    if (Math.abs(amount) >= 50) {
      wheel = 0;
      Module._nx_turn(second ? 1 : 0, Math.sign(amount));
      return;
    }
    wheel += amount;
    if (Math.abs(wheel) >= 50) {
      Module._nx_turn(second ? 1 : 0, Math.sign(wheel));
      wheel = 0;
    }
  }, { passive: false });
  $('lcd').addEventListener('pointerdown', function (e) {
    e.preventDefault();
    nxFocusUnit();
  });
  $('lcd').addEventListener('blur', function () { delete $('lcd').dataset.pointer; });
}

// ---- A hidden page ----

var nxHiddenSince = 0;
function nxVisibility() {
  if (!nxReady) return;
  if (document.hidden) {
    if (nxHidden) return;
    nxHidden = true;
    nxHiddenSince = performance.now();
    nxLetAllGo();
    Module._nx_pause(1);
    nxSchedule(-1);
  } else if (nxHidden) {
    nxHidden = false;
    Module._nx_pause(0);
    if (nxRunning) {
      var s = Math.round((performance.now() - nxHiddenSince) / 1000);
      nxSay('The unit was paused while the page was hidden' + (s >= 1 ? ' (' + s + ' s)' : '') +
            ' and carries on where it was.');
    }
    nxSchedule(0);
  }
}

// ---- Screenshot and recording ----

function nxStamp() {
  var d = new Date();
  var two = function (n) { return String(n).padStart(2, '0'); };
  return 'nx320-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
         two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
}

function nxDownload(blob, name) {
  var a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  // The browser reads the file after the click, later on a busy machine: it stays a minute.
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
}

function nxScreenshot() {
  if (!nxReady) return;
  var ptr = Module._nx_lcd();
  var canvas = document.createElement('canvas');
  canvas.width = 640;
  canvas.height = 240;
  var ctx = canvas.getContext('2d');
  var image = ctx.createImageData(640, 240);
  for (var i = 0; i < 640 * 240; i++) {
    var v = HEAPU8[ptr + i] ? 255 : 0;
    image.data[i * 4] = image.data[i * 4 + 1] = image.data[i * 4 + 2] = v;
    image.data[i * 4 + 3] = 255;
  }
  ctx.putImageData(image, 0, 0);
  var name = nxStamp() + '.png';
  canvas.toBlob(function (blob) { nxDownload(blob, name); }, 'image/png');
}

// "Record": the run's keys as a key script; a run that started from the kept state offers that
// state too, which its replay reads beside the script.
function nxRecord() {
  if (!nxReady) return;
  var stem = nxStamp();
  var script = UTF8ToString(Module.ccall('nx_record', 'number', ['string'], [stem]));
  nxDownload(new Blob([script], { type: 'text/plain' }), stem + '.keys');
  var size = Module._nx_start_state_size();
  if (!size) {
    nxSay('The keys of this run are in ' + stem + '.keys: nx320 --headless --script ' + stem +
          '.keys --data data replays them.');
    return;
  }
  var state = HEAPU8.slice(Module._nx_start_state(), Module._nx_start_state() + size);
  nxSay('The keys of this run are in ' + stem + '.keys. The run started from the kept state: ' +
        'its replay reads it as ' + stem + '.state beside the script.', '',
        { text: 'Download the start state', run: function () {
          nxDownload(new Blob([state], { type: 'application/octet-stream' }), stem + '.state');
        } });
}

// ---- Recorded flights ----

// The flights the unit's recorder kept, newest first, offered for download; the list follows
// whenever the unit has handed its files to the browser's storage.
function nxListFlights() {
  if (!nxReady) return;
  var names = UTF8ToString(Module._nx_flights()).split('\n').filter(Boolean);
  var select = $('flights');
  var chosen = select.value;
  select.textContent = '';
  names.forEach(function (name) {
    var option = document.createElement('option');
    option.value = option.textContent = name;
    select.appendChild(option);
  });
  if (names.indexOf(chosen) >= 0) select.value = chosen;
  $('flights-label').hidden = select.hidden = $('download').hidden = names.length === 0;
}
Module.nxKeptFilesChanged = nxListFlights;

function nxDownloadFlight() {
  var name = $('flights').value;
  if (!name) return;
  try {
    var bytes = FS.readFile('/state/flights/' + name);
    nxDownload(new Blob([bytes], { type: 'application/octet-stream' }), name);
  } catch (e) {
    nxSay('The flight ' + name + ' cannot be read: ' + (e && e.message || e), 'warn');
  }
}

// ---- Setting up ----

function nxSetUp() {
  nxMakeControls();
  nxSetUpInput();
  nxSetUpFiles();
  $('shot').addEventListener('click', nxScreenshot);
  $('record').addEventListener('click', nxRecord);
  $('download').addEventListener('click', nxDownloadFlight);
  $('flights').addEventListener('focus', nxListFlights);
  $('fly').addEventListener('click', nxToggleFly);
  var help = $('help-button');
  help.addEventListener('click', function () {
    var panel = $('help');
    panel.hidden = !panel.hidden;
    help.setAttribute('aria-expanded', panel.hidden ? 'false' : 'true');
    if (!panel.hidden) panel.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
  });
  window.addEventListener('resize', nxLayout);
  document.addEventListener('visibilitychange', nxVisibility);
  nxLayout();
  nxShowStatus();
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', nxSetUp);
} else {
  nxSetUp();
}

// Hooks for tests and for the curious.
window.nx = Object.assign({
  ready: function () { return nxReady; },
  run: function (passes) { return Module._nx_run(passes); },
  pass: function () { return nxReady ? Module._nx_pass() : 0; },
  running: function () { return nxReady && Module._nx_running() === 1; },
  dump: function () { return UTF8ToString(Module._nx_dump()); },
  lcd: function () { return Array.from(HEAPU8.subarray(Module._nx_lcd(), Module._nx_lcd() + 640 * 240)); },
  files: function () {
    var names = {};
    for (var kind in nxKinds) names[kind] = nxFiles[kind] ? nxFiles[kind].name : '';
    return names;
  },
  stagedFiles: function () { return nxStagedFiles(); },
  messages: function () { return nxMessages.slice(); },
  flights: function () { return Array.from($('flights').options).map(function (o) { return o.value; }); },
  message: function () { return nxMessages.length ? nxMessages[nxMessages.length - 1] : ''; },
  layout: function () { return nxLayoutKind; },
  pressed: function (key) { return Module._nx_shown_pressed(key) === 1; },
  draws: function () { return nxDrawn; },
  ticks: function () { return nxTicks; },
  starting: function () { return nxStarting > 0; },
}, nxStateHooks);
