// The browser half of platform::web::WebAudio (linked with --js-library).
//
// C++ owns the names, the ids and the error lines; this side owns the AudioContext, the decoded
// buffers (by slot number, one per sound name) and every effect and the music while they live.
// Effects and music pause separately, so the context itself is never suspended by us: a paused
// sound remembers where it was and a fresh source starts from there on resume.
//
// Module.webAudio is the live state, for diagnostics in the console (stats()) and for tests
// that listen to the two buses.

mergeInto(LibraryManager.library, {
  $WA: {
    s: null,
    // A one-shot effect that could not start within this many milliseconds of being asked
    // (still decoding, audio still locked, paused before it began) is dropped: a tap sound a
    // second late belongs to another moment. Loops and music start however late they are.
    staleMs: 1000,
    gestures: ['pointerdown', 'touchend', 'keydown', 'mousedown'],

    now: function() {
      return (typeof performance !== 'undefined' && performance.now) ? performance.now() : Date.now();
    },

    // Browsers keep a context suspended until the page gets a gesture, and some suspend it again
    // (a phone call on iOS); while it is not running, any gesture tries to resume it.
    arm: function(s) {
      if (s.armed || typeof window === 'undefined') return;
      s.armed = true;
      for (var i = 0; i < WA.gestures.length; ++i) window.addEventListener(WA.gestures[i], s.onGesture, true);
    },
    disarm: function(s) {
      if (!s.armed) return;
      s.armed = false;
      for (var i = 0; i < WA.gestures.length; ++i) window.removeEventListener(WA.gestures[i], s.onGesture, true);
    },
    resume: function(s) {
      if (s.ctx.state === 'running' || s.ctx.state === 'closed') return;
      try {
        var p = s.ctx.resume();
        if (p && p.catch) p.catch(function() {});
      } catch (e) {}
    },

    stopSource: function(src) {
      if (!src) return;
      src.onended = null;
      try { src.stop(); } catch (e) {}
      try { src.disconnect(); } catch (e) {}
    },

    // Where a playing source has got to in its buffer, in seconds.
    position: function(s, p, buffer) {
      var pos = p.offset + Math.max(0, s.ctx.currentTime - p.startCtx) * p.rate;
      if (p.loop && buffer.duration > 0) pos = pos % buffer.duration;
      return pos;
    },

    forgetEffect: function(s, e) {
      s.fx.delete(e.id);
      WA.stopSource(e.src);
      e.src = null;
      try { e.out.disconnect(); } catch (err) {}
      if (e.panner) try { e.panner.disconnect(); } catch (err) {}
    },

    // Starts an effect when everything it needs is there; otherwise it waits for the next kick.
    startEffect: function(s, e) {
      if (e.src || e.paused) return;
      var slot = s.slots[e.slot];
      if (!slot || slot.state === 0) return;
      if (slot.state === 2) { WA.forgetEffect(s, e); return; }
      if (s.ctx.state !== 'running') return;
      if (!e.begun && !e.loop && WA.now() - e.askedAt > WA.staleMs) {
        WA.forgetEffect(s, e);
        s.dropped++;
        return;
      }
      var src = s.ctx.createBufferSource();
      src.buffer = slot.buffer;
      src.loop = e.loop;
      src.playbackRate.value = e.rate;
      src.connect(e.panner || e.out);
      src.onended = function() {
        if (e.src !== src) return;
        e.src = null;
        s.ended++;
        WA.forgetEffect(s, e);
      };
      e.startCtx = s.ctx.currentTime;
      src.start(0, e.offset);
      e.src = src;
      e.begun = true;
      s.started++;
    },

    pauseEffect: function(s, e) {
      if (e.paused) return;
      e.paused = true;
      if (!e.src) return;
      var buffer = e.src.buffer;
      var pos = WA.position(s, e, buffer);
      WA.stopSource(e.src);
      e.src = null;
      if (!e.loop && pos >= buffer.duration) { WA.forgetEffect(s, e); return; }
      e.offset = pos;
    },

    startMusic: function(s) {
      var m = s.music;
      if (!m || m.src || m.paused) return;
      var slot = s.slots[m.slot];
      if (!slot || slot.state === 0) return;
      if (slot.state === 2) { s.music = null; return; }
      if (s.ctx.state !== 'running') return;
      var src = s.ctx.createBufferSource();
      src.buffer = slot.buffer;
      src.loop = m.loop;
      src.connect(s.musicBus);
      src.onended = function() {
        if (s.music === m && m.src === src) s.music = null;
      };
      m.startCtx = s.ctx.currentTime;
      src.start(0, m.offset);
      m.src = src;
    },

    // Something changed (a buffer decoded or failed, the context started): start what waits.
    kick: function(s) {
      if (s.ctx.state === 'running') WA.disarm(s); else if (s.ctx.state !== 'closed') WA.arm(s);
      var waiting = Array.from(s.fx.values());
      for (var i = 0; i < waiting.length; ++i) WA.startEffect(s, waiting[i]);
      WA.startMusic(s);
    },

    stats: function(s) {
      var r = { state: s.ctx.state, decoding: 0, decoded: 0, failed: 0, effects: s.fx.size, live: 0, pending: 0,
                paused: 0, started: s.started, ended: s.ended, dropped: s.dropped, music: 'none', musicPosition: 0 };
      s.slots.forEach(function(slot) {
        if (slot.state === 0) r.decoding++; else if (slot.state === 1) r.decoded++; else r.failed++;
      });
      s.fx.forEach(function(e) {
        if (e.src) r.live++; else if (e.paused) r.paused++; else r.pending++;
      });
      var m = s.music;
      if (m) {
        r.music = m.src ? 'playing' : (m.paused ? 'paused' : 'pending');
        r.musicPosition = m.src ? WA.position(s, m, m.src.buffer) : m.offset;
      }
      return r;
    },
  },

  webaudio_open__deps: ['$WA'],
  webaudio_open: function(effectsVolume, musicVolume) {
    var Ctor = (typeof window !== 'undefined') && (window.AudioContext || window.webkitAudioContext);
    if (!Ctor) return 0;
    var ctx;
    try { ctx = new Ctor(); } catch (e) { return 0; }
    var s = {
      ctx: ctx, slots: [], fx: new Map(), music: null, armed: false,
      started: 0, ended: 0, dropped: 0,
      fxBus: ctx.createGain(), musicBus: ctx.createGain(),
    };
    s.fxBus.gain.value = effectsVolume;
    s.musicBus.gain.value = musicVolume;
    s.fxBus.connect(ctx.destination);
    s.musicBus.connect(ctx.destination);
    s.onGesture = function() { WA.resume(s); };
    s.stats = function() { return WA.stats(s); };
    ctx.onstatechange = function() { if (WA.s === s) WA.kick(s); };
    WA.s = s;
    Module['webAudio'] = s;
    WA.kick(s);
    return 1;
  },

  webaudio_close__deps: ['$WA'],
  webaudio_close: function() {
    var s = WA.s;
    if (!s) return;
    WA.s = null;
    if (Module['webAudio'] === s) delete Module['webAudio'];
    WA.disarm(s);
    Array.from(s.fx.values()).forEach(function(e) { WA.forgetEffect(s, e); });
    if (s.music) WA.stopSource(s.music.src);
    s.music = null;
    s.ctx.onstatechange = null;
    try { s.ctx.close(); } catch (e) {}
  },

  webaudio_unlock__deps: ['$WA'],
  webaudio_unlock: function() {
    if (WA.s) WA.resume(WA.s);
  },

  // Copies the bytes out of the heap (decodeAudioData detaches what it is given) and decodes
  // them; the end is told to C++ through webaudio_decoded, never before this call returns.
  webaudio_decode__deps: ['$WA'],
  webaudio_decode: function(slot, ptr, len) {
    var s = WA.s;
    if (!s) return;
    var rec = { state: 0, buffer: null, error: '' };
    s.slots[slot] = rec;
    var bytes = HEAPU8.slice(ptr, ptr + len);
    var settled = false;
    var ok = function(buffer) {
      if (settled) return;
      settled = true;
      if (WA.s !== s) return;
      rec.state = 1;
      rec.buffer = buffer;
      WA.kick(s);
      _webaudio_decoded(slot, 1);
    };
    var bad = function(err) {
      if (settled) return;
      settled = true;
      if (WA.s !== s) return;
      rec.state = 2;
      rec.error = err ? (err.name ? err.name + ': ' + (err.message || '') : String(err)) : 'unknown reason';
      WA.kick(s);  // drops whatever waited for it
      _webaudio_decoded(slot, 0);
    };
    Promise.resolve().then(function() {
      try {
        var p = s.ctx.decodeAudioData(bytes.buffer, ok, bad);
        if (p && p.then) p.then(ok, bad);
      } catch (e) {
        bad(e);
      }
    });
  },

  webaudio_decode_error__deps: ['$WA'],
  webaudio_decode_error: function(slot, out, size) {
    var rec = WA.s && WA.s.slots[slot];
    stringToUTF8(rec ? rec.error : '', out, size);
  },

  webaudio_play__deps: ['$WA'],
  webaudio_play: function(id, slot, loop, rate, pan, gain) {
    var s = WA.s;
    if (!s) return;
    var e = { id: id >>> 0, slot: slot, loop: !!loop, rate: rate, askedAt: WA.now(), offset: 0, startCtx: 0,
              src: null, paused: false, begun: false, out: s.ctx.createGain(), panner: null };
    e.out.gain.value = gain;
    e.out.connect(s.fxBus);
    if (pan !== 0 && s.ctx.createStereoPanner) {
      e.panner = s.ctx.createStereoPanner();
      e.panner.pan.value = pan;
      e.panner.connect(e.out);
    }
    s.fx.set(e.id, e);
    WA.startEffect(s, e);
  },

  webaudio_stop__deps: ['$WA'],
  webaudio_stop: function(id) {
    var s = WA.s;
    var e = s && s.fx.get(id >>> 0);
    if (e) WA.forgetEffect(s, e);
  },

  webaudio_stop_all__deps: ['$WA'],
  webaudio_stop_all: function() {
    var s = WA.s;
    if (s) Array.from(s.fx.values()).forEach(function(e) { WA.forgetEffect(s, e); });
  },

  webaudio_pause_all__deps: ['$WA'],
  webaudio_pause_all: function() {
    var s = WA.s;
    if (s) Array.from(s.fx.values()).forEach(function(e) { WA.pauseEffect(s, e); });
  },

  webaudio_resume_all__deps: ['$WA'],
  webaudio_resume_all: function() {
    var s = WA.s;
    if (!s) return;
    Array.from(s.fx.values()).forEach(function(e) {
      e.paused = false;
      WA.startEffect(s, e);
    });
  },

  webaudio_music_play__deps: ['$WA'],
  webaudio_music_play: function(slot, loop) {
    var s = WA.s;
    if (!s) return;
    if (s.music) WA.stopSource(s.music.src);
    s.music = { slot: slot, loop: !!loop, rate: 1, offset: 0, startCtx: 0, src: null, paused: false };
    WA.startMusic(s);
  },

  webaudio_music_stop__deps: ['$WA'],
  webaudio_music_stop: function() {
    var s = WA.s;
    if (!s || !s.music) return;
    WA.stopSource(s.music.src);
    s.music = null;
  },

  webaudio_music_pause__deps: ['$WA'],
  webaudio_music_pause: function() {
    var s = WA.s;
    var m = s && s.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (!m.src) return;
    var buffer = m.src.buffer;
    var pos = WA.position(s, m, buffer);
    WA.stopSource(m.src);
    m.src = null;
    if (!m.loop && pos >= buffer.duration) s.music = null; else m.offset = pos;
  },

  webaudio_music_resume__deps: ['$WA'],
  webaudio_music_resume: function() {
    var s = WA.s;
    var m = s && s.music;
    if (!m || !m.paused) return;
    m.paused = false;
    WA.startMusic(s);
  },

  // Waiting for its buffer or for the context counts as playing: the game asked for it and it
  // will sound as soon as it can (a failed decode ends it).
  webaudio_music_playing__deps: ['$WA'],
  webaudio_music_playing: function() {
    var m = WA.s && WA.s.music;
    return (m && !m.paused) ? 1 : 0;
  },

  webaudio_set_volumes__deps: ['$WA'],
  webaudio_set_volumes: function(effectsVolume, musicVolume) {
    var s = WA.s;
    if (!s) return;
    s.fxBus.gain.value = effectsVolume;
    s.musicBus.gain.value = musicVolume;
  },
});
