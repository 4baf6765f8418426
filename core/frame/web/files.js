// The pilot's files (built into nx320.js ahead of the runtime, with page.js and state.js). The
// unit runs on at most one file of each kind; the page keeps the browser's handle of each file
// (the file stays on the pilot's disk) and writes the files into the unit's file system under
// /user only while the unit starts on them: the unit has read them when it runs, and they are
// removed again, so an opened file costs no memory once it is read.

// The files the unit runs on, by kind: { name, file }.
var nxFiles = {};
// Files chosen before the unit could take them (the page was still loading).
var nxPendingFiles = null;
// The pilot flies a glider himself ("Fly it yourself") instead of the demo flight or his flight
// log (which stays chosen for when he goes back).
var nxFly = false;

var nxKinds = {
  airspace: { option: '--airspace', words: 'airspace file' },
  waypoints: { option: '--waypoints', words: 'waypoint file' },
  igc: { option: '--igc', words: 'flight log' },
};

// A file's kind by its name, else by its first bytes.
function nxKindOf(name, bytes) {
  var lower = name.toLowerCase();
  if (lower.endsWith('.igc')) return 'igc';
  if (lower.endsWith('.cup') || lower.endsWith('.wht')) return 'waypoints';
  var text = new TextDecoder('latin1').decode(bytes);
  if (/^\s*AC\s/m.test(text)) return 'airspace';
  if (/^B\d{6}/m.test(text)) return 'igc';
  return 'waypoints';
}

// The name a file has inside the unit's file system.
function nxUnitName(name) {
  return name.replace(/[\/\n\r]/g, '_') || 'file';
}

// Writes `files` under /user and answers the unit options naming them; throws, naming the file,
// when one cannot be read any more (moved or deleted since it was chosen).
async function nxStageFiles(files) {
  var options = nxFly ? ['--fly'] : [];
  for (var kind in nxKinds) {
    var f = files[kind];
    if (!f || (nxFly && kind === 'igc')) continue;
    var bytes;
    try {
      bytes = new Uint8Array(await f.file.arrayBuffer());
    } catch (e) {
      throw new Error(f.name + ' can no longer be read (' + (e && e.message || e) + ')');
    }
    FS.mkdirTree('/user/' + kind);
    var path = '/user/' + kind + '/' + nxUnitName(f.name);
    FS.writeFile(path, bytes);
    options.push(nxKinds[kind].option, path);
  }
  return options.join('\n');
}

// Removes what the unit has read.
function nxUnstageFiles() {
  for (var kind in nxKinds) {
    var dir = '/user/' + kind;
    if (!FS.analyzePath(dir).exists) continue;
    FS.readdir(dir).forEach(function (name) {
      if (name !== '.' && name !== '..') FS.unlink(dir + '/' + name);
    });
  }
}

// Every file the unit's file system holds under /user (none once the unit runs).
function nxStagedFiles() {
  var staged = [];
  for (var kind in nxKinds) {
    var dir = '/user/' + kind;
    if (!FS.analyzePath(dir).exists) continue;
    FS.readdir(dir).forEach(function (name) {
      if (name !== '.' && name !== '..') staged.push(dir + '/' + name);
    });
  }
  return staged;
}

// One start at a time: each waits for the one before.
var nxStartChain = Promise.resolve();
var nxStarting = 0;

// Starts the unit on `files` (switching it off first when it runs): answers '' when it runs on
// them, else why not (the unit is off then).
function nxStartOn(files) {
  var start = nxStartChain.then(async function () {
    nxStarting++;
    nxLastReport = '';
    var why = '';
    try {
      var options = await nxStageFiles(files);
      if (!Module.ccall('nx_start', 'number', ['string'], [options])) why = nxLastReport || 'the unit did not start';
    } catch (e) {
      why = e.message;
    } finally {
      nxUnstageFiles();
      nxStarting--;
    }
    nxSchedule(0);
    return why;
  });
  nxStartChain = start.catch(function () {});
  return start;
}

// Switches the unit on (the red key while it is off) on the files it ran on.
async function nxSwitchOn() {
  var why = await nxStartOn(nxFiles);
  if (!why) return;
  nxSay('The unit could not start on your files: ' + nxPilotText(why) + '. It starts on the sample data.', 'warn');
  nxFiles = {};
  await nxStartOn(nxFiles);
  nxShowStatus();
}

// Why the unit did not start on the pilot's files, in his words: "nofix.igc was not used: no
// valid fix in the flight log."
function nxRefusal(why) {
  var text = nxPilotText(why);
  var m = /^([^:\s][^:]*): (.*)$/.exec(text);
  return m ? m[1] + ' was not used: ' + m[2] + '.' : 'Your files were not used: ' + text + '.';
}

// The files of the page as the pilot named them (without the flight log while he flies himself).
function nxFileList(files, flying) {
  var names = [];
  for (var kind in nxKinds) {
    if (files[kind] && !(flying && kind === 'igc')) names.push(files[kind].name + ' (' + nxKinds[kind].words + ')');
  }
  return names.join(', ');
}

// "Fly it yourself" and back to the demo flight (or the pilot's flight log): the unit starts
// again on its files.
async function nxToggleFly() {
  nxFly = !nxFly;
  var why = await nxStartOn(nxFiles);
  if (why) {
    nxFly = !nxFly;
    nxSay('The unit could not ' + (nxFly ? 'leave the glider' : 'fly a glider') + ': ' + nxPilotText(why) + '.', 'warn');
    await nxStartOn(nxFiles);
  }
  document.getElementById('fly').textContent = nxFly ? 'Demo flight' : 'Fly it yourself';
  nxShowStatus();
}

// "Open files": the chosen files join (or replace, kind by kind) those the unit runs on, and the
// unit starts again on them. When it cannot, the page says why and the unit goes on with the
// files it had.
async function nxOpenFiles(fileList) {
  var chosen = Object.assign({}, nxPendingFiles || nxFiles);
  var replaced = [];
  for (var i = 0; i < fileList.length; i++) {
    var file = fileList[i];
    var head = new Uint8Array(await file.slice(0, 65536).arrayBuffer());
    var kind = nxKindOf(file.name, head);
    var entry = { name: nxUnitName(file.name), file: file };
    if (chosen[kind] && chosen[kind].name !== entry.name)
      replaced.push(entry.name + ' replaces ' + chosen[kind].name + ' as the ' + nxKinds[kind].words + '.');
    chosen[kind] = entry;
  }
  if (!nxReady) {
    nxPendingFiles = chosen;
    nxSay('The unit opens ' + nxFileList(chosen, nxFly) + ' once it has loaded.');
    return;
  }
  var why = await nxStartOn(chosen);
  if (!why) {
    nxFiles = chosen;
    replaced.forEach(function (text) { nxSay(text); });
    nxSay('The unit runs on ' + (nxFileList(chosen, nxFly) || 'the sample data') + '.');
    nxShowStatus();
    return;
  }
  nxSay(nxRefusal(why) + ' The unit goes on with the files it had.', 'warn');
  why = await nxStartOn(nxFiles);
  if (why) {
    nxSay('The unit could not start again on the files it had: ' + nxPilotText(why) + '. It starts on the sample data.', 'warn');
    nxFiles = {};
    await nxStartOn(nxFiles);
  }
  nxShowStatus();
}

// The first start, once the runtime is there: on the files chosen while the page loaded.
async function nxFirstStart() {
  if (nxPendingFiles) {
    var pending = nxPendingFiles;
    nxPendingFiles = null;
    var why = await nxStartOn(pending);
    if (!why) {
      nxFiles = pending;
      nxSay('The unit runs on ' + nxFileList(pending, nxFly) + '.');
      nxShowStatus();
      return;
    }
    nxSay(nxRefusal(why) + ' The unit starts on the sample data.', 'warn');
  }
  await nxStartOn({});
  nxShowStatus();
}

function nxSetUpFiles() {
  var input = document.getElementById('files');
  document.getElementById('open').addEventListener('click', function () { input.click(); });
  var take = function () {
    if (!input.files.length) return;
    var list = Array.from(input.files);
    input.value = '';
    nxOpenFiles(list);
  };
  input.addEventListener('change', take);
  // Files chosen before this code ran.
  take();
}
