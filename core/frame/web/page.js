// The page's side of the web frame (built into nx320.js ahead of the runtime): the page modes,
// the canvases, the pointer, keyboard and wheel, the pilot's files, the screenshot and the kept
// state in the browser's storage (IndexedDB under /state).
//
// Page modes (the address's query):
//   (none)        the unit runs at its own pace, a pass every 100 ms
//   ?passes=N     N passes at once, then the unit holds; nx.run(K) runs K more (for tests: the
//                 same passes give the same LCD as nx320 --headless)
//   ?bench[=N]    N passes (default 20000) as fast as they go, then the rate is shown and the
//                 unit goes on at its own pace
// The test hooks are on window.nx.

var nxParams = new URLSearchParams(location.search);
var nxPanel = { width: 770, height: 316, lcdX: 89, lcdY: 36 };
var nxScale = 1;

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

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.log(text); };

// The kept state: the folder is loaded from the browser's storage before the unit starts and
// handed back whenever the unit has written it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/state');
  FS.mkdir('/user');
  FS.mount(IDBFS, {}, '/state');
  addRunDependency('nx-state');
  FS.syncfs(true, function (err) {
    if (err) console.log('nx320: the kept state could not be loaded: ' + err);
    removeRunDependency('nx-state');
  });
});

var nxSync = { busy: false, again: false, done: 0 };
Module.nxKeepState = function () {
  if (nxSync.busy) {
    nxSync.again = true;
    return;
  }
  nxSync.busy = true;
  FS.syncfs(false, function (err) {
    if (err) console.log('nx320: the state could not be kept: ' + err);
    nxSync.busy = false;
    nxSync.done++;
    if (nxSync.again) {
      nxSync.again = false;
      Module.nxKeepState();
    }
  });
};

Module.nxPutImage = function (which, ptr, width, height) {
  var canvas = document.getElementById(which ? 'lcd' : 'panel');
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
};

var nxMessage = '';
Module.nxReport = function (text) {
  nxMessage = text;
  nxShowStatus();
};

Module.nxFirstPass = function () {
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

// The files the unit runs on, by kind (a flight log or a recorded NMEA stream, not both).
var nxFiles = { airspace: '', waypoints: '', igc: '', nmea: '' };

function nxShowStatus() {
  var parts = [];
  for (var kind in nxFiles) {
    if (nxFiles[kind]) parts.push(kind + ': ' + nxFiles[kind]);
  }
  var files = parts.length ? 'Your files: ' + parts.join(', ') : 'Sample data';
  document.getElementById('status').textContent = nxMessage ? nxMessage : files;
}

// The text the page shows for a file that is none of the unit's kinds.
var nxNotAFile = 'not a waypoint, airspace or flight file';

// A file's kind by its content alone, as the unit tells it ('airspace', 'waypoints', 'igc',
// 'nmea', or '' for none): the file is put where the unit can look at it first.
function nxKindOf(bytes) {
  var path = '/user/incoming';
  FS.writeFile(path, bytes);
  var kind = Module.ccall('nx_file_kind', 'string', ['string'], [path]);
  FS.unlink(path);
  return kind;
}

// The pilot flies the glider himself (the "Fly it yourself" button) instead of the demo flight
// or his flight log.
var nxFly = false;

// The glider's controls show while the unit flies one.
function nxShowGlider() {
  var flying = nxReady && Module._nx_steered() === 1;
  document.getElementById('glider').classList.toggle('flying', flying);
}

function nxOptions() {
  var options = [];
  if (nxFiles.airspace) options.push('--airspace', '/user/airspace/' + nxFiles.airspace);
  if (nxFiles.waypoints) options.push('--waypoints', '/user/waypoints/' + nxFiles.waypoints);
  if (nxFly) options.push('--fly');
  else if (nxFiles.igc) options.push('--igc', '/user/igc/' + nxFiles.igc);
  else if (nxFiles.nmea) options.push('--nmea', '/user/nmea/' + nxFiles.nmea);
  return options.join('\n');
}

// Takes the files the unit knows by their content and starts the unit again on them; a file of
// no known kind is refused by name, and when no file is taken the unit goes on as it was.
async function nxOpenFiles(fileList) {
  var before = Object.assign({}, nxFiles);
  var refused = [];
  var taken = 0;
  for (var i = 0; i < fileList.length; i++) {
    var file = fileList[i];
    var bytes = new Uint8Array(await file.arrayBuffer());
    var kind = nxKindOf(bytes);
    var name = file.name.replace(/[\/\n]/g, '_');
    if (!kind) {
      refused.push(name);
      continue;
    }
    FS.mkdirTree('/user/' + kind);
    FS.writeFile('/user/' + kind + '/' + name, bytes);
    nxFiles[kind] = name;
    // One flight source: a flight log or a recorded stream.
    if (kind === 'igc') nxFiles.nmea = '';
    if (kind === 'nmea') nxFiles.igc = '';
    taken++;
  }
  var refusal = refused.length ? refused.join(', ') + ': ' + nxNotAFile : '';
  nxMessage = '';
  if (taken && !Module.ccall('nx_restart', 'number', ['string'], [nxOptions()])) {
    var why = nxMessage;
    nxFiles = before;
    nxMessage = why;
  }
  if (refusal) nxMessage = nxMessage ? nxMessage + '; ' + refusal : refusal;
  nxShowStatus();
}

function nxScreenshot() {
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
  var d = new Date();
  var two = function (n) { return String(n).padStart(2, '0'); };
  var name = 'nx320-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
             two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
  canvas.toBlob(function (blob) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 1000);
  }, 'image/png');
}

// The largest whole scale of the panel in device pixels that fits the window (below 1 the
// panel is made smaller to fit).
function nxFit() {
  var dpr = window.devicePixelRatio || 1;
  var bar = document.getElementById('bar').offsetHeight + 24;
  var w = (window.innerWidth - 16) * dpr, h = (window.innerHeight - bar) * dpr;
  var s = Math.min(w / nxPanel.width, h / nxPanel.height);
  s = s >= 1 ? Math.floor(s) : Math.max(s, 0.25);
  nxScale = s / dpr;
  var unit = document.getElementById('unit');
  unit.style.width = nxPanel.width * nxScale + 'px';
  unit.style.height = nxPanel.height * nxScale + 'px';
  var panel = document.getElementById('panel');
  panel.style.width = nxPanel.width * nxScale + 'px';
  panel.style.height = nxPanel.height * nxScale + 'px';
  var lcd = document.getElementById('lcd');
  lcd.style.left = nxPanel.lcdX * nxScale + 'px';
  lcd.style.top = nxPanel.lcdY * nxScale + 'px';
  lcd.style.width = 640 * nxScale + 'px';
  lcd.style.height = 240 * nxScale + 'px';
}

function nxSetUp() {
  var unit = document.getElementById('unit');
  var panelPoint = function (e) {
    var r = unit.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) / nxScale), Math.floor((e.clientY - r.top) / nxScale)];
  };
  unit.addEventListener('pointerdown', function (e) {
    if (e.button !== 0) return;
    var p = panelPoint(e);
    if (Module._nx_pointer_down(p[0], p[1]) >= 0) {
      unit.setPointerCapture(e.pointerId);
      e.preventDefault();
    }
  });
  var up = function () { Module._nx_pointer_up(); };
  unit.addEventListener('pointerup', up);
  unit.addEventListener('pointercancel', up);
  var wheel = 0;
  unit.addEventListener('wheel', function (e) {
    e.preventDefault();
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
  var key = function (e, down) {
    if (e.key === 'F12' || e.key === 'PrintScreen') {
      if (down && !e.repeat) nxScreenshot();
      e.preventDefault();
      return;
    }
    if (Module.ccall('nx_key', 'number', ['string', 'number', 'number', 'number'],
                     [e.key, down ? 1 : 0, e.ctrlKey ? 1 : 0, e.repeat ? 1 : 0])) {
      e.preventDefault();
    }
  };
  window.addEventListener('keydown', function (e) { key(e, true); });
  window.addEventListener('keyup', function (e) { key(e, false); });
  var input = document.getElementById('files');
  document.getElementById('open').addEventListener('click', function () { input.click(); });
  input.addEventListener('change', function () {
    if (input.files.length) nxOpenFiles(input.files).then(function () { input.value = ''; });
  });
  document.getElementById('shot').addEventListener('click', nxScreenshot);
  document.getElementById('fly').addEventListener('click', function () {
    nxFly = !nxFly;
    nxMessage = '';
    if (!Module.ccall('nx_restart', 'number', ['string'], [nxOptions()])) nxFly = !nxFly;
    document.getElementById('fly').textContent = nxFly ? 'Demo flight' : 'Fly it yourself';
    nxShowGlider();
    nxShowStatus();
  });
  var controls = [['bank-left', 1, -1], ['bank-right', 1, 1], ['slower', 2, -1], ['faster', 2, 1]];
  controls.forEach(function (c) {
    document.getElementById(c[0]).addEventListener('click', function () {
      Module._nx_control(c[1], c[2]);
    });
  });
  window.addEventListener('resize', nxFit);
  // Closing the page switches the unit off, as closing the window does: its state is kept.
  window.addEventListener('pagehide', function () {
    if (nxReady) Module._nx_switch_off();
  });
  nxFit();
  nxShowStatus();
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', nxSetUp);
} else {
  nxSetUp();
}

// Hooks for tests and for the curious, once the runtime is there.
var nxReady = false;
Module.onRuntimeInitialized = function () { nxReady = true; };
window.nx = {
  ready: function () { return nxReady; },
  run: function (passes) { return Module._nx_run(passes); },
  pass: function () { return nxReady ? Module._nx_pass() : 0; },
  running: function () { return Module._nx_running() === 1; },
  dump: function () { return UTF8ToString(Module._nx_dump()); },
  lcd: function () { return Array.from(HEAPU8.subarray(Module._nx_lcd(), Module._nx_lcd() + 640 * 240)); },
  stateSyncs: function () { return nxSync.done; },
  stateBusy: function () { return nxSync.busy; },
  files: function () { return Object.assign({}, nxFiles); },
  message: function () { return nxMessage; },
  stateFiles: function () { return FS.readdir('/state'); },
  // Switches the unit off and replaces the kept state file with `text` in the browser's
  // storage (to try a bad state).
  writeState: function (text) {
    Module._nx_switch_off();
    FS.writeFile('/state/nx320.state', text);
    return new Promise(function (resolve) { FS.syncfs(false, resolve); });
  },
};
