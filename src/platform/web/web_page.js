// The page side of the web backend (loaded before the program, as Module.introPage).
//
// What the page offers the C++ side (web_*.cpp call these through EM_JS):
//   status(text)            the line under the canvas (what the intro is doing);
//   showCanvas / hideCanvas the canvas is the intro's window, fitted to the page's;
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
//   capturestep=1        the counter gives the intro's timer the capture tool's own
//                        delta for every frame, bit for bit, so that frame n is the
//                        tool's frame n (capture_step_clock_web.h); the pace is then
//                        as fast as the browser runs, unless pace= says otherwise
//   batching=0           our GL layer draws every batch on its own
//   capture=N,M,...      keep the pixels of these frames (introPage.captures[N])
//   stopAt=N             press Escape after frame N (as the page's end button does)
//   pauseAt=N            hold the run after frame N until introPage.resume() (pictures)

Module.introPage = (function () {
  'use strict';
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  function numberList(text) {
    return (text || '').split(',').filter(function (s) { return s !== ''; }).map(Number);
  }
  var page = {
    pace: query.get('pace') === 'timeout' || (query.get('capturestep') === '1' && !query.has('pace'))
      ? 'timeout' : 'frame',
    captureStep: query.get('capturestep') === '1',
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
    state: 'loading',      // loading, dialog, running, ended; failed (index.html: the program file did not load, or onAbort)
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

  // ---- the canvas, fitted to the window
  //
  // The intro draws at its mode's size (the canvas's drawing buffer); the page
  // shows it whole: centred, scaled down where the window is smaller (never up),
  // aspect kept, again on every resize or turn of the device. On a high-DPI
  // screen a scale of two or more device pixels per intro pixel is rounded down
  // to a whole number and drawn without smoothing, so that it stays sharp.

  var shownMode = null;  // [width, height] while the canvas is the intro's window

  page.showCanvas = function (width, height) {
    var canvas = element('canvas');
    shownMode = [width, height];
    canvas.hidden = false;
    page.canvasShownBeforeEnd = true;
    page.state = 'running';
    page.status('Running at ' + width + ' \u00d7 ' + height + '. ' +
                (touchFirst() ? 'End the intro with the button below, or Escape.' : 'Escape ends the intro.'));
    showEndButton(touchFirst());
    page.fitCanvas();
  };

  page.hideCanvas = function () {
    element('canvas').hidden = true;
    shownMode = null;
    showEndButton(false);
  };

  // The canvas's size on the page in CSS pixels: [width, height, pixelated].
  page.canvasFit = function (width, height, roomWidth, roomHeight, deviceRatio) {
    var scale = Math.max(0, Math.min(1, roomWidth / width, roomHeight / height));
    var devicePerPixel = scale * deviceRatio;
    var pixelated = devicePerPixel >= 2;
    if (pixelated) devicePerPixel = Math.floor(devicePerPixel);
    // Whole device pixels on both sides, so that the edges are not blurred.
    return [Math.max(1, Math.floor(width * devicePerPixel + 1e-6)) / deviceRatio,
            Math.max(1, Math.floor(height * devicePerPixel + 1e-6)) / deviceRatio, pixelated];
  };

  page.fitCanvas = function () {
    var canvas = element('canvas');
    if (!shownMode || canvas.hidden) return;
    var main = canvas.parentNode;
    var style = getComputedStyle(main);
    var gap = parseFloat(style.rowGap) || 0;
    var roomWidth = document.documentElement.clientWidth -
                    parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var roomHeight = window.innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    // The lines under the canvas keep their room.
    for (var e = canvas.nextElementSibling; e; e = e.nextElementSibling) {
      var height = e.getBoundingClientRect().height;
      if (height > 0) roomHeight -= height + gap;
    }
    var fit = page.canvasFit(shownMode[0], shownMode[1], roomWidth, roomHeight, window.devicePixelRatio || 1);
    canvas.style.width = fit[0] + 'px';
    canvas.style.height = fit[1] + 'px';
    canvas.classList.toggle('pixelated', fit[2]);
  };

  if (typeof window !== 'undefined') {
    window.addEventListener('resize', function () { page.fitCanvas(); });
    window.addEventListener('orientationchange', function () { page.fitCanvas(); });
    if (window.visualViewport) window.visualViewport.addEventListener('resize', function () { page.fitCanvas(); });
    // A window moved to a screen of another pixel density gets no resize event.
    var watchDensity = function () {
      if (typeof matchMedia === 'undefined') return;
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      if (!query.addEventListener) return;
      query.addEventListener('change', function () {
        page.fitCanvas();
        watchDensity();
      }, {once: true});
    };
    watchDensity();
  }

  // ---- ending the run without a keyboard
  //
  // On a touch screen (or once the page has been touched) a button under the
  // canvas ends the run: it presses Escape for the intro, as a keyboard would,
  // and lets it go once the intro has drawn the next frame (its pump reads the
  // key's state then).

  var sawTouch = false;
  var escapeHeld = false;

  function touchFirst() {
    return sawTouch || (typeof matchMedia !== 'undefined' && matchMedia('(pointer: coarse)').matches);
  }

  function showEndButton(show) {
    var button = element('end-run');
    if (button) button.hidden = !show;
  }

  function sendEscape(type) {
    var event = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true, cancelable: true});
    // keyCode is read-only in the event's initialiser in some engines.
    Object.defineProperty(event, 'keyCode', {get: function () { return 27; }});
    Object.defineProperty(event, 'which', {get: function () { return 27; }});
    window.dispatchEvent(event);
  }

  page.endRun = function () {
    if (page.state !== 'running' || escapeHeld) return;
    escapeHeld = true;
    sendEscape('keydown');
  };

  function releaseEscape() {
    if (!escapeHeld) return;
    escapeHeld = false;
    sendEscape('keyup');
  }

  if (typeof document !== 'undefined') {
    document.addEventListener('pointerdown', function (event) {
      if (event.pointerType !== 'touch' || sawTouch) return;
      sawTouch = true;
      if (page.state === 'running') {
        showEndButton(true);
        page.fitCanvas();
      }
    }, true);
    var endButton = element('end-run');
    if (endButton) endButton.addEventListener('click', function () { page.endRun(); });
  }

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
    releaseEscape();
    if (page.stopAt >= 0 && frame >= page.stopAt) {
      page.stopAt = -1;
      page.endRun();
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
    showEndButton(false);
    releaseEscape();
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
  //
  // The player lives on the page's own thread. Where the browser has an
  // AudioWorklet, a small processor on the audio thread plays what the page hands
  // it and asks for more while less than kQueuedFrames are queued or on the way;
  // the page answers between its frames. Elsewhere a ScriptProcessor asks on the
  // page's thread itself. Both take the same samples from the same fill, so the
  // level and the start are the same; the tap counts what the fill gave.

  var kChunkFrames = 2048;
  var kQueuedFrames = 8192;  // about 0.19 s at 44100 Hz: frames of a slow machine in between

  // The processor's source, loaded from a blob: a page of three static files
  // needs no fourth.
  var workletSource = [
    'class IntroOutput extends AudioWorkletProcessor {',
    '  constructor() {',
    '    super();',
    '    this.queue = []; this.queued = 0; this.asked = 0;',
    '    this.port.onmessage = (event) => {',
    '      const data = event.data;',
    '      if (data === "flush") { this.queue = []; this.queued = 0; return; }',
    '      this.asked -= data.frames;',
    '      const left = data.left || new Float32Array(data.frames);',  // silence while nothing is mixed
    '      this.queue.push({left: left, right: data.right || left, at: 0});',
    '      this.queued += data.frames;',
    '    };',
    '  }',
    '  process(inputs, outputs) {',
    '    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];',
    '    let done = 0;',
    '    while (done < left.length && this.queue.length) {',
    '      const chunk = this.queue[0];',
    '      const count = Math.min(left.length - done, chunk.left.length - chunk.at);',
    '      left.set(chunk.left.subarray(chunk.at, chunk.at + count), done);',
    '      right.set(chunk.right.subarray(chunk.at, chunk.at + count), done);',
    '      chunk.at += count; done += count; this.queued -= count;',
    '      if (chunk.at === chunk.left.length) this.queue.shift();',
    '    }',
    '    left.fill(0, done); right.fill(0, done);',
    '    while (this.queued + this.asked < ' + kQueuedFrames + ') {',
    '      this.asked += ' + kChunkFrames + ';',
    '      this.port.postMessage(' + kChunkFrames + ');',
    '    }',
    '    return true;',
    '  }',
    '}',
    'registerProcessor("intro-output", IntroOutput);',
  ].join('\n');

  page.audio = {
    context: null,
    node: null,
    path: null,          // 'worklet' or 'script-processor' once sound can flow
    fill: null,          // (frames) -> pointer to 2 * frames int16 samples, or 0; while started
    source: null,        // the fill that open was given
    tap: {frames: 0, sumSquares: 0, peak: 0, startedAt: null},

    // The next `frames` stereo frames as two channels, or null for silence.
    take: function (frames) {
      var audio = page.audio;
      var pointer = audio.fill ? audio.fill(frames) : 0;
      if (!pointer) return null;
      var samples = HEAP16.subarray(pointer >> 1, (pointer >> 1) + 2 * frames);
      var left = new Float32Array(frames), right = new Float32Array(frames);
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
      return {left: left, right: right};
    },

    // Opens output at `rate` Hz; false when the browser has no Web Audio. The
    // worklet's module loads in the background; sound flows once it is there
    // (or through the ScriptProcessor when it cannot load).
    open: function (rate, fill) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      var audio = page.audio;
      var context;
      try {
        context = new Context({sampleRate: rate, latencyHint: 'playback'});
      } catch (e) {
        page.say('no audio output: ' + e);
        audio.context = null;
        return false;
      }
      audio.context = context;
      audio.source = fill;
      audio.fill = fill;
      if (typeof AudioWorkletNode === 'function' && context.audioWorklet) {
        var url = URL.createObjectURL(new Blob([workletSource], {type: 'text/javascript'}));
        context.audioWorklet.addModule(url).then(function () {
          URL.revokeObjectURL(url);
          if (audio.context === context) audio.connectWorklet();
        }, function (error) {
          URL.revokeObjectURL(url);
          page.say('no audio worklet (' + error + '): a script processor plays instead');
          if (audio.context === context) audio.connectScriptProcessor();
        });
      } else {
        audio.connectScriptProcessor();
      }
      return true;
    },

    connectWorklet: function () {
      var audio = page.audio;
      var node = new AudioWorkletNode(audio.context, 'intro-output',
                                      {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      node.port.onmessage = function (event) {
        var frames = event.data;
        var taken = audio.take(frames);
        if (taken) {
          node.port.postMessage({frames: frames, left: taken.left, right: taken.right},
                                [taken.left.buffer, taken.right.buffer]);
        } else {
          node.port.postMessage({frames: frames});
        }
      };
      node.connect(audio.context.destination);
      audio.node = node;
      audio.path = 'worklet';
    },

    connectScriptProcessor: function () {
      var audio = page.audio;
      var node = audio.context.createScriptProcessor(kChunkFrames, 0, 2);
      node.onaudioprocess = function (event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var taken = audio.take(left.length);
        if (taken) {
          left.set(taken.left);
          right.set(taken.right);
        } else {
          left.fill(0);
          right.fill(0);
        }
      };
      node.connect(audio.context.destination);
      audio.node = node;
      audio.path = 'script-processor';
    },

    // Mixing again after a stop: the node asks the program for samples once more
    // (the worklet drops the silence it holds, so that the song starts at once).
    start: function () {
      var audio = page.audio, context = audio.context;
      if (!context) return;
      audio.fill = audio.source;
      if (audio.node && audio.node.port) audio.node.port.postMessage('flush');
      if (context.state !== 'running') context.resume().catch(function () {});
    },

    // What the worklet still holds of the song is dropped with it.
    stop: function () {
      var audio = page.audio;
      audio.fill = null;
      if (audio.node && audio.node.port) audio.node.port.postMessage('flush');
    },

    close: function () {
      var audio = page.audio;
      audio.fill = null;
      audio.source = null;
      if (audio.node) {
        if (audio.node.port) audio.node.port.onmessage = null;
        else audio.node.onaudioprocess = null;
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
        // Some engines name a key "Unidentified" (WebKitGTK's Shift+Tab, when
        // synthesised): its key code still says which it is.
        if (code === undefined && event.key === 'Unidentified' && [9, 13, 27, 32, 37, 38, 39, 40].indexOf(event.keyCode) >= 0) {
          code = event.keyCode;
        }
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
        var box = page.dialog.box;
        box.showModal();
        // The first focus does not scroll: a small window shows the dialog
        // from its top (the caption stays anyway; the controls scroll).
        var control = page.dialog.controls[firstFocus];
        if (control) control.focus({preventScroll: true});
        var scroller = box.querySelector('.scroller');
        if (scroller) scroller.scrollTop = scroller.scrollLeft = 0;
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
// The GL emulation announces itself as it starts ("using emscripten GL
// emulation", "... immediate mode emulation", "... unsafe opts"): notes for the
// program's developers, who chose it, not warnings for a visitor. They go to the
// page log; anything else the runtime says still goes to the console.
Module.printErr = function (text) {
  if (/^WARNING: using emscripten GL /.test(String(text))) {
    Module.introPage.log.push('runtime: ' + text);
  } else {
    console.warn(text);
  }
};
