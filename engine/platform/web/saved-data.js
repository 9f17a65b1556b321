// The saved data's directory, kept in the browser's IndexedDB: before the program starts it takes
// the origin's lock on the saved data (one tab of the game at a time writes them, as one player at a
// time owns a data directory), mounts the directory and fills it from the database; afterwards
// Module.pimPersistSavedData() copies the directory back to the database, one copy at a time.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.pimSavedDataDirectory = '/data';
Module.pimSavedDataCopies = 0; // copies to the database finished
Module.pimSavedDataPending = false;
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var directory = Module.pimSavedDataDirectory;
  var refuse = function(message) {
    if (Module.pimLoadFailed) Module.pimLoadFailed(message);
    else console.error(message);
  };
  addRunDependency('saved-data');
  var mount = function() {
    FS.mkdir(directory);
    FS.mount(IDBFS, {}, directory);
    FS.syncfs(true, function(error) {
      if (error) console.warn('SAVE: the saved data could not be read from this browser: ' + error);
      removeRunDependency('saved-data');
    });
  };
  if (!navigator.locks) {
    mount();
    return;
  }
  navigator.locks.request('pim-saved-data', {ifAvailable: true}, function(lock) {
    if (!lock) {
      refuse('The game is already open in another tab or window of this browser. Play it there, or close it and reload this page.');
      return null;
    }
    mount();
    return new Promise(function() {}); // held while the page lives
  });
});

Module.pimPersistSavedData = (function() {
  var copying = false;
  var again = false;
  var copy = function() {
    copying = true;
    Module.pimSavedDataPending = true;
    FS.syncfs(false, function(error) {
      copying = false;
      if (error) console.error('SAVE: the saved data could not be written to this browser: ' + error);
      else Module.pimSavedDataCopies++;
      if (again) {
        again = false;
        copy();
      } else {
        Module.pimSavedDataPending = false;
      }
    });
  };
  return function() {
    if (copying) again = true;
    else copy();
  };
})();
