// The page's kept state (built into nx320.js ahead of the runtime, with page.js and files.js):
// the unit keeps its state in /state, which the page loads from the browser's storage
// (IndexedDB) before the unit starts and hands back whenever the unit has written it.

// Whether the browser refused its storage (said once: nothing will be kept then).
var nxStorageRefused = false;
function nxStorageFailed(err) {
  console.log('nx320: the browser storage failed: ' + err);
  if (nxStorageRefused) return;
  nxStorageRefused = true;
  nxSay('The browser refused to keep the unit\'s state (' + (err && err.message || err) + '): ' +
        'nothing you change will be kept when you close or reload the page.', 'warn');
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/state');
  FS.mkdir('/user');
  try {
    FS.mount(IDBFS, {}, '/state');
  } catch (e) {
    nxStorageFailed(e);
    return;
  }
  addRunDependency('nx-state');
  try {
    FS.syncfs(true, function (err) {
      if (err) nxStorageFailed(err);
      removeRunDependency('nx-state');
    });
  } catch (e) {
    nxStorageFailed(e);
    removeRunDependency('nx-state');
  }
});

// One tab keeps the state: the first holds the lock "nx320-unit" for its life (the Web Locks
// API); a second tab's unit runs, says so on its screen and keeps nothing, and this page never
// stores its copy of the folder.
var nxSecondTab = false;
Module.preRun.push(function () {
  if (!navigator.locks) return;
  addRunDependency('nx-tab');
  navigator.locks.request('nx320-unit', { ifAvailable: true }, function (lock) {
    nxSecondTab = !lock;
    removeRunDependency('nx-tab');
    // The lock is held until the page goes.
    return lock ? new Promise(function () {}) : null;
  });
});
Module.nxSecondTab = function () { return nxSecondTab ? 1 : 0; };

var nxSync = { busy: false, again: false, done: 0 };
Module.nxKeepState = function () {
  if (nxSecondTab) return;
  if (nxStorageRefused) {
    nxSync.done++;
    return;
  }
  if (nxSync.busy) {
    nxSync.again = true;
    return;
  }
  nxSync.busy = true;
  var finished = function (err) {
    if (err) nxStorageFailed(err);
    nxSync.busy = false;
    nxSync.done++;
    if (nxSync.again) {
      nxSync.again = false;
      Module.nxKeepState();
    }
  };
  try {
    FS.syncfs(false, finished);
  } catch (e) {
    finished(e);
  }
};

// Closing the page switches the unit off, as closing the window does: its state is kept.
window.addEventListener('pagehide', function () {
  if (nxReady) Module._nx_switch_off();
});

// Test hooks of the kept state.
var nxStateHooks = {
  stateSyncs: function () { return nxSync.done; },
  stateBusy: function () { return nxSync.busy; },
  stateFiles: function () { return FS.readdir('/state'); },
  storageRefused: function () { return nxStorageRefused; },
  secondTab: function () { return nxSecondTab; },
  // Switches the unit off and replaces the kept state file with `text` in the browser's
  // storage (to try a bad state).
  writeState: function (text) {
    Module._nx_switch_off();
    FS.writeFile('/state/nx320.state', text);
    return new Promise(function (resolve) { FS.syncfs(false, resolve); });
  },
};
