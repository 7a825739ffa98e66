// The page: loads the game (vorlumen.js and vorlumen.wasm), hands it the
// page's events and display refreshes, puts its pictures on the canvas and
// its sound out through an AudioWorklet (a ScriptProcessor where there is
// none). Text from outside (the address, a replay, the game's messages) is
// only ever set as textContent: nothing here turns it into code or markup.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const stepMode = params.has('step');
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const ctx2d = canvas.getContext('2d', { alpha: false });
  let page = 0;          // the game's page, once the module is up
  let started = false;   // the first gesture has happened
  let messageOpen = false;
  let endPending = false;
  let recordPath = '';
  const touchDevice = matchMedia('(pointer: coarse)').matches ||
    (navigator.maxTouchPoints > 0 && !matchMedia('(any-pointer: fine)').matches);

  // ---- the game's calls (platform/web/page_calls.h) ----
  let firstFrame = true;
  const sound = { ctx: null, node: null, rate: 0, written: 0, played: 0, queue: [], target: 0 };
  const hooks = {
    present(ptr) {
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, 640 * 480 * 4);
      ctx2d.putImageData(new ImageData(pixels, 640, 480), 0, 0);
      if (firstFrame) {
        firstFrame = false;
        performance.mark('vorlumen-first-frame');
      }
    },
    caption(text) { document.title = text; },
    message(text) {
      messageOpen = true;
      $('message-text').textContent = text;
      $('message').hidden = false;
      $('message-ok').focus();
    },
    problem(text) {
      const box = $('problems');
      const line = document.createElement('p');
      line.textContent = text;
      box.appendChild(line);
      while (box.childElementCount > 6) box.firstElementChild.remove();
      box.hidden = false;
    },
    gamepads(out, n) {
      const pads = navigator.getGamepads ? navigator.getGamepads() : [];
      const f = Module.HEAPF32;
      const base = out >> 2;
      for (let i = 0; i < n; ++i) {
        const g = pads[i];
        const o = base + i * 9;
        if (!g || !g.connected || g.mapping !== 'standard') {
          f.fill(0, o, o + 9);
          continue;
        }
        const b = (k) => (g.buttons[k] && g.buttons[k].pressed ? 1 : 0);
        // Standard mapping: 0 south, 1 east, 12 to 15 the d-pad's up, down, left, right.
        f[o] = 1; f[o + 1] = b(0); f[o + 2] = b(1);
        f[o + 3] = b(12); f[o + 4] = b(13); f[o + 5] = b(14); f[o + 6] = b(15);
        f[o + 7] = g.axes[0] || 0; f[o + 8] = g.axes[1] || 0;
      }
    },
    audioWanted() {
      if (!sound.node) return 0;
      return Math.max(0, Math.floor(sound.target - (sound.written - sound.played)));
    },
    audioPush(ptr, n) {
      const samples = Module.HEAPF32.slice(ptr >> 2, (ptr >> 2) + n);
      sound.written += n;
      if (sound.node.port) sound.node.port.postMessage(samples, [samples.buffer]);
      else sound.queue.push(samples);
    },
    audioPause(paused) {
      if (!sound.ctx) return;
      if (paused) sound.ctx.suspend(); else sound.ctx.resume();
    },
    place(x, y, w, h) {
      const d = devicePixelRatio || 1;
      Object.assign(canvas.style, { left: x / d + 'px', top: y / d + 'px', width: w / d + 'px', height: h / d + 'px' });
    },
    session(seed, record) {
      recordPath = record;
      $('seed').textContent = 'seed ' + seed;
      layout();
    },
    ended() { endPending = true; showEnd(); },
  };
  window.Module = {
    page: hooks,
    onRuntimeInitialized: open,
    print: () => {},
    printErr: (text) => console.warn(text),
  };

  function showEnd() { if (endPending && !messageOpen) $('end').hidden = false; }

  // ---- sound ----
  // About 60 ms of sound are kept ahead of what is heard, more after the
  // output ever ran dry (a slow or busy machine), up to a fifth of a second.
  function startSound() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || !Module.ccall('vl_page_wants_sound', 'number', ['number'], [page])) return 0;
    try { sound.ctx = new AC(); } catch (e) { return 0; }
    sound.rate = sound.ctx.sampleRate;
    sound.target = sound.rate * 0.06;
    const grow = () => { sound.target = Math.min(sound.rate * 0.2, sound.target * 1.25); };
    const fallback = () => {
      const node = sound.ctx.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (ev) => {
        const out = ev.outputBuffer.getChannelData(0);
        const i = vorlumenDrain(sound.queue, out);
        if (i < out.length && sound.written > 0) grow();
        sound.played += i;
      };
      node.connect(sound.ctx.destination);
      sound.node = node;
    };
    if (sound.ctx.audioWorklet && window.AudioWorkletNode) {
      sound.ctx.audioWorklet.addModule('audio_worklet.js').then(() => {
        const node = new AudioWorkletNode(sound.ctx, 'vorlumen-output',
          { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
        node.port.onmessage = (ev) => { sound.played = ev.data.played; if (ev.data.dry) grow(); };
        node.connect(sound.ctx.destination);
        sound.node = node;
      }, fallback);
    } else {
      fallback();
    }
    sound.ctx.resume();
    return sound.rate;
  }

  // ---- the game's start, frames and layout ----
  function call(name, ...args) {
    const types = args.map((a) => (typeof a === 'string' ? 'string' : 'number'));
    return Module.ccall(name, 'number', ['number', ...types], [page, ...args]);
  }

  function layout() {
    if (!page) return;
    const d = devicePixelRatio || 1;
    const stage = $('stage').getBoundingClientRect();
    call('vl_page_layout', Math.floor(stage.width * d), Math.floor(stage.height * d));
  }

  function gesture() {
    if (started || !page) return;
    started = true;
    $('gate').hidden = true;
    call('vl_page_gesture', startSound());
  }

  function away() {
    if (page) call('vl_page_away', document.hidden || !document.hasFocus() ? 1 : 0);
  }

  function refresh(t) {
    call('vl_page_refresh', t);
    requestAnimationFrame(refresh);
  }

  function warmUp() {
    const until = performance.now() + 4;
    while (!started && performance.now() < until) if (!call('vl_page_warm_up', 1)) return;
    if (!started) setTimeout(warmUp);
  }

  function open() {
    page = Module.ccall('vl_page_open', 'number', ['string', 'number'], [location.search, touchDevice ? 1 : 0]);
    layout();
    away();
    requestAnimationFrame(refresh);
    if (stepMode) {
      // For the browser test: frames run only when it asks, as fast as they can.
      window.vorlumenTest = { run: (n) => call('vl_page_run', n), frame: () => call('vl_page_run', 0) };
    }
    // Once the start prompt is on the screen, the sound is made ready.
    // Then, until the player starts, a throwaway game warms the engine's
    // code, a few milliseconds a task so that the page stays quick to answer.
    requestAnimationFrame(() => setTimeout(() => {
      if (started) return;
      call('vl_page_prepare_sound');
      setTimeout(warmUp);
    }));
    const replay = params.get('replay');
    if (replay !== null) loadReplayFrom(replay);
  }

  // ---- replays ----
  const kMaxReplay = 16 * 1024 * 1024;
  // A replay that plays replaces the session, with any message or end it showed.
  function playReplay(name, text) {
    if (!call('vl_page_replay', name, text)) return;
    messageOpen = false;
    endPending = false;
    $('message').hidden = true;
    $('end').hidden = true;
  }
  function loadReplayFrom(address) {
    let url;
    try { url = new URL(address, location.href); } catch (e) { url = null; }
    if (!url || url.origin !== location.origin) {
      hooks.problem('replay: only a file from this site can be played (' + address + ')');
      return;
    }
    fetch(url, { credentials: 'same-origin' }).then((r) => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.text();
    }).then((text) => playReplay(url.pathname.split('/').pop() || 'replay', text),
      (e) => hooks.problem('replay: ' + address + ' could not be read (' + e.message + ')'));
  }
  function loadReplayFile(file) {
    if (!file) return;
    if (file.size > kMaxReplay) { hooks.problem(file.name + ': too large for a replay'); return; }
    file.text().then((text) => playReplay(file.name, text), () => hooks.problem(file.name + ': could not be read'));
  }
  $('load-file').addEventListener('change', (e) => { loadReplayFile(e.target.files[0]); e.target.value = ''; });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) loadReplayFile(e.dataTransfer.files[0]);
  });
  $('save').addEventListener('click', (e) => {
    if (!recordPath) { e.preventDefault(); return; }
    const blob = new Blob([Module.FS.readFile(recordPath)], { type: 'text/plain' });
    const link = e.currentTarget;
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.download = recordPath;
  });

  // ---- messages, the end, fullscreen ----
  function closeMessage() {
    if (!messageOpen) return;
    messageOpen = false;
    $('message').hidden = true;
    call('vl_page_message_closed');
    showEnd();
  }
  function playAgain() {
    endPending = false;
    $('end').hidden = true;
    call('vl_page_restart');
  }
  $('message-ok').addEventListener('click', closeMessage);
  $('end').addEventListener('click', playAgain);
  $('problems').addEventListener('click', (e) => { e.currentTarget.replaceChildren(); e.currentTarget.hidden = true; });
  function toggleFullscreen() {
    const el = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (el.requestFullscreen) el.requestFullscreen().catch(() => {});
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);
  // The bar's controls give the keyboard back at once, so space or Enter
  // meant for the game never presses one of them again.
  $('bar').addEventListener('click', () => setTimeout(() => document.activeElement && document.activeElement.blur()));
  document.addEventListener('fullscreenchange', layout);
  addEventListener('resize', layout);
  if (window.visualViewport) visualViewport.addEventListener('resize', layout);

  // ---- input ----
  function key(e, down) {
    if (!page) return;
    if (!started) {
      // The press that starts the page (and its sound) is not the game's.
      if (down) { e.preventDefault(); gesture(); }
      return;
    }
    if (messageOpen || endPending) {
      if (down && !e.repeat && ['Enter', 'NumpadEnter', 'Space', 'KeyZ', 'KeyX', 'Escape'].includes(e.code)) {
        e.preventDefault();
        if (messageOpen) closeMessage(); else playAgain();
      }
      return;
    }
    const use = call('vl_page_key', e.code, down ? 1 : 0, e.altKey ? 1 : 0, e.repeat ? 1 : 0, e.timeStamp);
    if (use !== 0) e.preventDefault();
    if (use === 2) toggleFullscreen();
  }
  addEventListener('keydown', (e) => key(e, true));
  addEventListener('keyup', (e) => key(e, false));

  const stage = $('stage');
  function fingers(e, phase) {
    e.preventDefault();  // no scrolling, zooming or mouse events made from fingers
    if (!started) { if (phase === 2) gesture(); return; }
    // Over a message or the end, a tap dismisses it and is not the game's;
    // fingers already down still move and lift.
    if (messageOpen || endPending) {
      if (phase === 2) { if (messageOpen) closeMessage(); else playAgain(); }
      if (phase === 0) return;
    }
    const d = devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    for (const t of e.changedTouches)
      call('vl_page_finger', t.identifier, phase, (t.clientX - box.left) * d, (t.clientY - box.top) * d);
  }
  stage.addEventListener('touchstart', (e) => fingers(e, 0), { passive: false });
  stage.addEventListener('touchmove', (e) => fingers(e, 1), { passive: false });
  stage.addEventListener('touchend', (e) => fingers(e, 2), { passive: false });
  stage.addEventListener('touchcancel', (e) => fingers(e, 2), { passive: false });
  function mouse(e, phase) {
    if (e.button !== 0 && phase !== 1) return;
    if (!started) { if (phase === 0) gesture(); return; }
    if ((messageOpen || endPending) && phase === 0) return;  // the click is the message's or the end's
    const d = devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    call('vl_page_mouse', phase, (e.clientX - box.left) * d, (e.clientY - box.top) * d);
  }
  stage.addEventListener('mousedown', (e) => mouse(e, 0));
  addEventListener('mousemove', (e) => mouse(e, 1));
  addEventListener('mouseup', (e) => mouse(e, 2));

  document.addEventListener('visibilitychange', away);
  addEventListener('blur', away);
  addEventListener('focus', away);
})();
