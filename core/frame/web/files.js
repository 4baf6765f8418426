// The pilot's files (built into nx320.js ahead of the runtime, with page.js and state.js). The
// unit runs on at most one file of each kind; the page keeps the browser's handle of each file
// (the file stays on the pilot's disk) and writes the files into the unit's file system under
// /user only while the unit starts on them: the unit has read them when it runs, and they are
// removed again, so an opened file costs no memory once it is read.

// The files the unit runs on, by kind: { name, file }.
var nxFiles = {};
// Files chosen before the unit could look at them (the page was still loading).
var nxPendingFiles = null;
// The pilot flies a glider himself ("Fly it yourself") instead of the demo flight or his flight
// log (which stays chosen for when he goes back).
var nxFly = false;

var nxKinds = {
  airspace: { option: '--airspace', words: 'airspace file' },
  waypoints: { option: '--waypoints', words: 'waypoint file' },
  igc: { option: '--igc', words: 'flight log', flight: true },
  nmea: { option: '--nmea', words: 'NMEA recording', flight: true },
};

// The text the page shows for a file that is none of the unit's kinds.
var nxNotAFile = 'not a waypoint, airspace or flight file';

// A file's kind by its content alone, as the unit tells it ('airspace', 'waypoints', 'igc',
// 'nmea', or '' for none). The unit looks at a file's first 64 KiB: those (and a byte more,
// which tells it that the file goes on) are put where it can look at them.
async function nxKindOf(file) {
  var head = new Uint8Array(await file.slice(0, 65537).arrayBuffer());
  var path = '/user/incoming';
  FS.writeFile(path, head);
  var kind = Module.ccall('nx_file_kind', 'string', ['string'], [path]);
  FS.unlink(path);
  return kind;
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
    if (!f || (nxFly && nxKinds[kind].flight)) continue;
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
    if (files[kind] && !(flying && nxKinds[kind].flight)) names.push(files[kind].name + ' (' + nxKinds[kind].words + ')');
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

// The files the unit knows by their content, joining (or replacing, kind by kind) `base`: one
// flight log or NMEA recording at a time. A file of no known kind is refused by name.
async function nxChoose(fileList, base) {
  var r = { chosen: Object.assign({}, base), replaced: [], taken: 0 };
  for (var i = 0; i < fileList.length; i++) {
    var file = fileList[i];
    var name = nxUnitName(file.name);
    var kind = await nxKindOf(file);
    if (!kind) {
      nxSay(name + ': ' + nxNotAFile, 'warn');
      continue;
    }
    for (var other in nxKinds) {
      var had = r.chosen[other];
      if (!had || (other !== kind && !(nxKinds[other].flight && nxKinds[kind].flight))) continue;
      if (had.name !== name) r.replaced.push(name + ' replaces ' + had.name + ' as the ' + nxKinds[other].words + '.');
      delete r.chosen[other];
    }
    r.chosen[kind] = { name: name, file: file };
    r.taken++;
  }
  return r;
}

// Starts the unit on the files `r` chose; when it cannot, says why and starts it on `fallback`
// (and, when even that fails, on the sample data).
async function nxStartChosen(r, fallback, fallbackWords) {
  var why = await nxStartOn(r.chosen);
  if (!why) {
    nxFiles = r.chosen;
    r.replaced.forEach(function (text) { nxSay(text); });
    nxSay('The unit runs on ' + (nxFileList(r.chosen, nxFly) || 'the sample data') + '.');
    nxShowStatus();
    return;
  }
  nxSay(nxRefusal(why) + ' ' + fallbackWords, 'warn');
  nxFiles = fallback;
  why = await nxStartOn(nxFiles);
  if (why) {
    nxSay('The unit could not start again on the files it had: ' + nxPilotText(why) + '. It starts on the sample data.', 'warn');
    nxFiles = {};
    await nxStartOn(nxFiles);
  }
  nxShowStatus();
}

// "Open files": the unit starts again on the files it takes; when it cannot, the page says why
// and the unit goes on with the files it had.
async function nxOpenFiles(fileList) {
  if (!nxReady) {
    // Looked at once the unit has loaded.
    nxPendingFiles = (nxPendingFiles || []).concat(fileList);
    nxSay('The unit opens ' + fileList.map(function (f) { return f.name; }).join(', ') +
          ' once it has loaded.');
    return;
  }
  var r = await nxChoose(fileList, nxFiles);
  if (r.taken) await nxStartChosen(r, nxFiles, 'The unit goes on with the files it had.');
}

// The first start, once the runtime is there: on the files chosen while the page loaded.
async function nxFirstStart() {
  var pending = nxPendingFiles;
  nxPendingFiles = null;
  var r = pending ? await nxChoose(pending, {}) : null;
  if (r && r.taken) {
    await nxStartChosen(r, {}, 'The unit starts on the sample data.');
    return;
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
