// The page side of the web backend (loaded before the program, as Module.introPage).
//
// What the page offers the C++ side (web_*.cpp call these through EM_JS):
//   status(text)            the line under the canvas (what the intro is doing);
//   showCanvas / hideCanvas the canvas is the intro's window;
//   messageBox(cap, text)   a modal page dialog with one OK button, resolved on OK;
//   dialog.*                the options dialog as an HTML <dialog> (dialog_web.cpp);
//   requestFullscreen()     the browser's fullscreen for the canvas (a promise);
//   nextFrame()             resolves when the next frame may be drawn;
//   frameDone(n)            after frame n (counted from 0) has been drawn;
//   audio.*                 Web Audio output for the module player (modplayer_web.cpp);
//   ended(code)             the run is over (exit code): the page says so.
//
// Page options, from the address's query (for tests and benchmarks; a viewer
// needs none):
//   pace=frame|timeout   frames at the display's rate (default) or as fast as the
//                        browser runs them
//   step=MS              the counter advances MS milliseconds per frame instead of
//                        following the clock (a fixed time step, as tools/capture uses)
//   batching=0           our GL layer draws every batch on its own
//   capture=N,M,...      keep the pixels of these frames (introPage.captures[N])
//   stopAt=N             press Escape after frame N
//   pauseAt=N            hold the run after frame N until introPage.resume() (pictures)

Module.introPage = (function () {
  'use strict';
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  function numberList(text) {
    return (text || '').split(',').filter(function (s) { return s !== ''; }).map(Number);
  }
  var page = {
    pace: query.get('pace') === 'timeout' ? 'timeout' : 'frame',
    fixedStepMs: Math.max(0, parseFloat(query.get('step')) || 0),
    batching: query.get('batching') !== '0',
    captureFrames: numberList(query.get('capture')),
    stopAt: query.has('stopAt') ? parseInt(query.get('stopAt'), 10) : -1,
    pauseAt: query.has('pauseAt') ? parseInt(query.get('pauseAt'), 10) : -1,
    paused: null,          // the held frame's resume function
    captures: {},
    framesDrawn: 0,
    frameTimes: [],        // performance.now() of every frame, for frame rates
    drawCalls: [],         // draw calls of the latest frames
    exitCode: null,
    state: 'loading',      // loading, dialog, running, ended
    canvasShownBeforeEnd: false,
    log: [],
  };

  function element(id) { return document.getElementById(id); }

  page.say = function (text) {
    page.log.push(text);
    console.log('intro: ' + text);
  };

  page.status = function (text) {
    var line = element('status');
    if (line) line.textContent = text;
  };

  page.showCanvas = function (width, height) {
    var canvas = element('canvas');
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.hidden = false;
    page.canvasShownBeforeEnd = true;
    page.state = 'running';
    page.status('Running at ' + width + ' \u00d7 ' + height + '. Escape ends the intro.');
  };

  page.hideCanvas = function () {
    element('canvas').hidden = true;
  };

  // ---- frames

  var channel = typeof MessageChannel !== 'undefined' ? new MessageChannel() : null;
  var channelWaiters = [];
  if (channel) {
    channel.port1.onmessage = function () {
      var waiter = channelWaiters.shift();
      if (waiter) waiter();
    };
  }

  page.nextFrame = function () {
    return new Promise(function (resolve) {
      if (page.pauseAt >= 0 && page.framesDrawn > page.pauseAt) {
        page.pauseAt = -1;
        page.paused = resolve;
      } else if (page.pace === 'frame' && typeof requestAnimationFrame !== 'undefined') {
        requestAnimationFrame(function () { resolve(); });
      } else if (channel) {
        // Not setTimeout: nested timeouts are held back to 4 ms each.
        channelWaiters.push(resolve);
        channel.port2.postMessage(0);
      } else {
        setTimeout(resolve, 0);
      }
    });
  };

  page.frameDone = function (frame, gl, drawCalls) {
    page.framesDrawn = frame + 1;
    page.frameTimes.push(performance.now());
    if (page.frameTimes.length > 2000) page.frameTimes.shift();
    page.drawCalls.push(drawCalls);
    if (page.drawCalls.length > 100) page.drawCalls.shift();
    if (page.captureFrames.indexOf(frame) >= 0 && gl) {
      var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      var pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      var text = '';
      for (var i = 0; i < pixels.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      }
      // Rows bottom-up, RGBA, as glReadPixels gives them.
      page.captures[frame] = {width: w, height: h, rgba: btoa(text)};
    }
    if (page.stopAt >= 0 && frame >= page.stopAt) {
      page.stopAt = -1;
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true}));
      window.dispatchEvent(new KeyboardEvent('keyup', {key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true}));
    }
  };

  page.resume = function () {
    var resolve = page.paused;
    page.paused = null;
    if (resolve) resolve();
  };

  // Frames per second over the latest `count` frames: their number over the
  // time they took (the page's clock is coarse, 0.1 ms, so single frame times
  // of about a millisecond would not do).
  page.frameRate = function (count) {
    var times = page.frameTimes.slice(-(count + 1));
    if (times.length < 2) return 0;
    return 1000 * (times.length - 1) / (times[times.length - 1] - times[0]);
  };

  // ---- fullscreen

  page.requestFullscreen = function () {
    var canvas = element('canvas');
    if (!canvas.requestFullscreen) return Promise.resolve(false);
    try {
      return canvas.requestFullscreen({navigationUI: 'hide'}).then(function () {
        return document.fullscreenElement === canvas;
      }, function () { return false; });
    } catch (e) {
      return Promise.resolve(false);
    }
  };

  page.exitFullscreen = function () {
    if (document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(function () {});
    }
  };

  // ---- message boxes

  page.messageBox = function (caption, text) {
    page.say('message box "' + caption + '": ' + text);
    return new Promise(function (resolve) {
      var box = element('message-box');
      if (!box || !box.showModal) {
        resolve();
        return;
      }
      box.querySelector('.caption').textContent = caption;
      box.querySelector('.text').textContent = text;
      var ok = box.querySelector('button');
      function done(event) {
        if (event) event.preventDefault();
        ok.removeEventListener('click', done);
        box.removeEventListener('cancel', done);
        box.close();
        resolve();
      }
      ok.addEventListener('click', done);
      box.addEventListener('cancel', done);
      box.showModal();
      ok.focus();
    });
  };

  // ---- the end

  page.ended = function (code) {
    if (page.state === 'ended') return;
    page.exitCode = code;
    page.state = 'ended';
    page.exitFullscreen();
    page.audio.close();
    var canvas = element('canvas');
    if (!canvas.hidden) canvas.classList.add('ended');
    if (page.canvasShownBeforeEnd) {
      page.status('The intro has ended. Reload the page to see it again.');
    } else {
      page.status('The intro was cancelled. Reload the page to choose again.');
    }
    page.say('ended with exit code ' + code);
  };

  // ---- audio (modplayer_web.cpp fills it, 16-bit stereo as libxmp renders it)

  page.audio = {
    context: null,
    node: null,
    fill: null,          // (frames) -> pointer to 2 * frames int16 samples, or 0; while started
    source: null,        // the fill that open was given
    tap: {frames: 0, sumSquares: 0, peak: 0, startedAt: null},

    // Opens output at `rate` Hz; false when the browser has no Web Audio.
    open: function (rate, fill) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      var audio = page.audio;
      try {
        audio.context = new Context({sampleRate: rate, latencyHint: 'playback'});
      } catch (e) {
        page.say('no audio output: ' + e);
        audio.context = null;
        return false;
      }
      audio.source = fill;
      audio.fill = fill;
      // A ScriptProcessor asks on the page's own thread, where the player lives.
      audio.node = audio.context.createScriptProcessor(2048, 0, 2);
      audio.node.onaudioprocess = function (event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var frames = left.length;
        var pointer = audio.fill ? audio.fill(frames) : 0;
        if (!pointer) {
          left.fill(0);
          right.fill(0);
          return;
        }
        var samples = HEAP16.subarray(pointer >> 1, (pointer >> 1) + 2 * frames);
        var sum = 0, peak = audio.tap.peak;
        for (var i = 0; i < frames; ++i) {
          var l = samples[2 * i] / 32768, r = samples[2 * i + 1] / 32768;
          left[i] = l;
          right[i] = r;
          sum += l * l + r * r;
          var m = Math.max(Math.abs(l), Math.abs(r));
          if (m > peak) peak = m;
        }
        if (audio.tap.startedAt === null) audio.tap.startedAt = performance.now();
        audio.tap.frames += frames;
        audio.tap.sumSquares += sum;
        audio.tap.peak = peak;
      };
      audio.node.connect(audio.context.destination);
      return true;
    },

    // Mixing again after a stop: the node asks the program for samples once more.
    start: function () {
      var audio = page.audio, context = audio.context;
      if (!context) return;
      audio.fill = audio.source;
      if (context.state !== 'running') context.resume().catch(function () {});
    },

    stop: function () {
      page.audio.fill = null;
    },

    close: function () {
      var audio = page.audio;
      audio.fill = null;
      audio.source = null;
      if (audio.node) {
        audio.node.onaudioprocess = null;
        audio.node.disconnect();
        audio.node = null;
      }
      if (audio.context) {
        audio.context.close().catch(function () {});
        audio.context = null;
      }
    },

    // The RMS of everything played so far (both channels), 0 before any sound.
    rms: function () {
      var tap = page.audio.tap;
      return tap.frames ? Math.sqrt(tap.sumSquares / (2 * tap.frames)) : 0;
    },
  };

  // ---- the options dialog (see dialog_web.cpp for the model and the keyboard rules)

  page.dialog = {
    box: null,
    controls: [],
    resolve: null,

    open: function (caption, face, points) {
      var box = element('options-dialog');
      box.querySelector('.caption').textContent = caption;
      var body = box.querySelector('.controls');
      body.textContent = '';
      body.style.fontFamily = '"' + face + '", "MS Sans Serif", Tahoma, "DejaVu Sans", sans-serif';
      body.style.fontSize = points + 'pt';
      page.dialog.box = box;
      page.dialog.controls = [];
      // Escape is the dialog's own key (Cancel), not the browser's closing of it.
      box.oncancel = function (event) { event.preventDefault(); };
      box.onkeydown = function (event) {
        var keys = {Tab: 9, Enter: 13, Escape: 27, ' ': 32, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40};
        var code = keys[event.key];
        if (code === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
        event.preventDefault();
        event.stopPropagation();
        // A held key repeats only where it moves the focus.
        if (event.repeat && code !== 9 && code < 37) return;
        Module._webDialogKey(code, event.shiftKey ? 1 : 0);
      };
      page.state = 'dialog';
      page.status('Choose the display mode, then OK.');
    },

    // kind: 0 push button, 1 check box, 2 radio button, 3 group box.
    add: function (kind, text, isDefault, visible) {
      var index = page.dialog.controls.length;
      var body = page.dialog.box.querySelector('.controls');
      var control;
      var label = text.replace(/&&/g, '\u0000').replace(/&/g, '').replace(/\u0000/g, '&');
      if (kind === 3) {
        control = document.createElement('fieldset');
        var legend = document.createElement('legend');
        legend.textContent = label;
        control.appendChild(legend);
      } else if (kind === 0) {
        control = document.createElement('button');
        control.type = 'button';
        control.textContent = label;
        if (isDefault) control.classList.add('default');
      } else {
        control = document.createElement('label');
        var input = document.createElement('input');
        input.type = kind === 1 ? 'checkbox' : 'radio';
        input.tabIndex = -1;
        control.appendChild(input);
        control.appendChild(document.createTextNode(label));
      }
      control.className += ' item';
      control.dataset.item = String(index);
      if (kind !== 3) {
        control.tabIndex = -1;  // the focus moves by our own rules (dialog_web.cpp)
        control.addEventListener('click', function (event) {
          event.preventDefault();
          Module._webDialogClick(index);
        });
      }
      if (!visible) control.hidden = true;
      body.appendChild(control);
      page.dialog.controls.push(control);
    },

    // Natural sizes in pixels, once every control is there: [w0, h0, w1, h1, ...].
    naturalSizes: function () {
      var box = page.dialog.box;
      box.classList.add('measuring');
      box.show();
      var sizes = [];
      page.dialog.controls.forEach(function (control) {
        if (control.tagName === 'FIELDSET') {
          sizes.push(0, 0);
        } else {
          var r = control.getBoundingClientRect();
          sizes.push(Math.ceil(r.width), Math.ceil(r.height));
        }
      });
      box.close();
      box.classList.remove('measuring');
      return sizes;
    },

    // The dialog font's base units: [average character width of A-Z a-z, height].
    baseUnits: function () {
      var probe = document.createElement('span');
      probe.textContent = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
      probe.style.whiteSpace = 'pre';
      var body = page.dialog.box.querySelector('.controls');
      page.dialog.box.classList.add('measuring');
      page.dialog.box.show();
      body.appendChild(probe);
      var r = probe.getBoundingClientRect();
      body.removeChild(probe);
      page.dialog.box.close();
      page.dialog.box.classList.remove('measuring');
      return [Math.round(r.width), Math.round(r.height)];
    },

    place: function (index, x, y, width, height) {
      var style = page.dialog.controls[index].style;
      style.left = x + 'px';
      style.top = y + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
    },

    size: function (width, height) {
      var body = page.dialog.box.querySelector('.controls');
      body.style.width = width + 'px';
      body.style.height = height + 'px';
    },

    setChecked: function (index, checked) {
      var input = page.dialog.controls[index].querySelector('input');
      if (input) input.checked = !!checked;
    },

    focus: function (index) {
      var control = page.dialog.controls[index];
      if (control) control.focus();
    },

    focused: function () {
      var active = document.activeElement;
      return page.dialog.controls.indexOf(active);
    },

    // Shows the dialog modally; the promise resolves when finish() is called.
    run: function (firstFocus) {
      return new Promise(function (resolve) {
        page.dialog.resolve = resolve;
        page.dialog.box.showModal();
        page.dialog.focus(firstFocus);
      });
    },

    finish: function () {
      var resolve = page.dialog.resolve;
      page.dialog.resolve = null;
      if (resolve) setTimeout(resolve, 0);
    },

    close: function () {
      if (page.dialog.box && page.dialog.box.open) page.dialog.box.close();
      if (page.state === 'dialog') page.status('');
    },
  };

  if (typeof window !== 'undefined') window.introPage = page;
  return page;
})();

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };
