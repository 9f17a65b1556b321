// Loads the game into the page: checks for WebGL, downloads the program and its assets with a
// progress bar, then starts it. Any failure on the way is said on the page, never a blank canvas.
//   index.html            play
//   index.html?demo       the game plays itself through the tower (the recorded full run)
//   index.html?replay=URL plays a recorded run; with &fast as fast as the page can draw, with
//                         &saved on the page's saved data rather than on data of its own, with
//                         &timed each frame drawn before the next (for the benchmark)
(function() {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('progress-bar');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var started = false;
  var failed = false;

  function fail(text) {
    console.error('WEB: ' + text);
    if (failed) return;
    failed = true;
    loading.hidden = true;
    canvas.hidden = true;
    message.textContent = text;
    message.hidden = false;
    window.pimLoadError = text;
  }

  function hasWebGL() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (error) {
      return false;
    }
  }

  // Downloads every file, reporting the bytes of all of them together.
  function download(names) {
    var sizes = {}, done = {};
    function report() {
      var total = 0, loaded = 0, known = true;
      names.forEach(function(name) {
        if (!sizes[name]) known = false;
        total += sizes[name] || 0;
        loaded += done[name] || 0;
      });
      if (known && total > 0) {
        bar.style.width = Math.min(100, 100 * loaded / total).toFixed(1) + '%';
        status.textContent = 'Loading… ' + (loaded / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB';
      }
    }
    return Promise.all(names.map(function(name) {
      return fetch(name).then(function(response) {
        if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
        sizes[name] = Number(response.headers.get('Content-Length')) || 0;
        if (!response.body || !sizes[name]) return response.arrayBuffer();
        var reader = response.body.getReader();
        var parts = [];
        done[name] = 0;
        function pump() {
          return reader.read().then(function(step) {
            if (step.done) {
              var whole = new Uint8Array(done[name]);
              var at = 0;
              parts.forEach(function(part) { whole.set(part, at); at += part.length; });
              return whole.buffer;
            }
            parts.push(step.value);
            done[name] += step.value.length;
            report();
            return pump();
          });
        }
        return pump();
      });
    })).then(function(buffers) {
      var byName = {};
      names.forEach(function(name, i) { byName[name] = buffers[i]; });
      return byName;
    });
  }

  // Browsers that ask before a page may read the motion sensor ask from a touch, so the first one does.
  function askForMotionOnFirstTouch() {
    function ask() {
      canvas.removeEventListener('touchend', ask);
      canvas.removeEventListener('click', ask);
      if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
        DeviceMotionEvent.requestPermission().then(function(state) {
          if (state !== 'granted') console.log('WEB: the motion sensor is not allowed; the arrow keys tilt');
        }).catch(function(error) { console.log('WEB: the motion sensor: ' + error); });
      }
    }
    canvas.addEventListener('touchend', ask);
    canvas.addEventListener('click', ask);
  }

  window.addEventListener('error', function(event) {
    if (!started) fail('The game could not load: ' + (event.message || 'a file is damaged') + '. Reload the page to try again.');
  });

  if (!hasWebGL()) {
    fail('This browser cannot show the game: WebGL is turned off or not available. Turn on hardware acceleration in the browser\'s settings, or try another browser.');
    return;
  }

  var query = new URLSearchParams(location.search);
  var replay = query.has('demo') ? 'demo.replay' : query.get('replay');
  var names = ['pim.wasm', 'pim.data'].concat(replay ? [replay] : []);
  download(names).then(function(files) {
    var args = [];
    if (replay) {
      args = ['--replay', '/run.replay'];
      if (query.has('fast')) args.push('--fast');
      if (query.has('saved')) args.push('--saved-data');
      if (query.has('timed')) args.push('--timed');
    }
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: files['pim.wasm'],
      getPreloadedPackage: function() { return files['pim.data']; },
      preRun: [function() {
        if (replay) FS.writeFile('/run.replay', new Uint8Array(files[replay]));
      }],
      print: function(text) { console.log(text); },
      printErr: function(text) { console.log(text); },
      onAbort: function(what) { fail('The game stopped: ' + what + '. Reload the page to play again.'); },
      pimLoadFailed: fail,
      pimFirstFrame: function() {
        started = true;
        loading.hidden = true;
        window.pimFirstFrameTime = performance.now();
      }
    };
    status.textContent = 'Starting…';
    var script = document.createElement('script');
    script.src = 'pim.js';
    script.onerror = function() { fail('The game could not load: pim.js is missing. Reload the page to try again.'); };
    document.body.appendChild(script);
    askForMotionOnFirstTouch();
  }).catch(function(error) {
    fail('The game could not load: ' + error.message + '. Check the connection and reload the page.');
  });
})();
