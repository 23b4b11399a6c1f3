// The browser's side of the web backend: the canvas, text measuring, the loop's wake-ups,
// input, localStorage, fetch, links and sharing, and Web Audio. The C++ side calls the
// lx_* functions below; the browser's events call back into the exported _lxw_* functions.
// Everything lives in one object, LX, made by lx_start.

mergeInto(LibraryManager.library, {
  $LX: {},

  // ---- start: the canvas, the events and the loop

  lx_start__deps: ['$LX'],
  lx_start: function () {
    var canvas = document.getElementById('stage');
    LX.canvas = canvas;
    LX.ctx = canvas.getContext('2d', { alpha: false });
    LX.styles = new Map();
    LX.fontFamily = 'Leximba Roboto';
    LX.raf = 0;
    LX.timer = 0;
    LX.stopped = false;
    LX.pointer = null;  // the one pointer that presses
    LX.textInput = false;

    LX.resize = function () {
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
      var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      _lxw_resized(w, h);
      LX.wake(0);
    };
    // What the C++ step asks for: 0 the next frame, > 0 that many ms, < 0 nothing until an event.
    LX.wake = function (wait) {
      if (LX.stopped) return;
      if (wait === 0) {
        if (LX.timer) { clearTimeout(LX.timer); LX.timer = 0; }
        if (!LX.raf) LX.raf = requestAnimationFrame(LX.tick);
      } else if (wait > 0) {
        if (LX.raf || LX.timer) return;  // woken sooner anyway; the step sets the next
        LX.timer = setTimeout(LX.tick, wait);
      }
    };
    LX.tick = function () {
      LX.raf = 0;
      if (LX.timer) { clearTimeout(LX.timer); LX.timer = 0; }
      var wait = _lxw_step();
      LX.wake(wait);
    };
    // An event happened: the picture is drawn at the next frame.
    LX.after = function () { LX.wake(0); };
    LX.toPixels = function (e) {
      var r = canvas.getBoundingClientRect();
      var sx = r.width > 0 ? canvas.width / r.width : 1;
      var sy = r.height > 0 ? canvas.height / r.height : 1;
      return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
    };

    // Sound needs a gesture: the first press or key opens the audio output.
    LX.unlockAudio = function () {
      if (LX.audio) {
        if (LX.audio.state === 'suspended') LX.audio.resume();
        return;
      }
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try {
        LX.audio = new Ctx();
      } catch (err) {
        return;
      }
      LX.buffers = [];
      LX.playing = new Map();
      LX.nextPlay = 1;
      if (LX.audio.state === 'suspended') LX.audio.resume();
      _lxw_audio_ready(LX.audio.sampleRate);
    };

    // Presses: one pointer at a time, touch, pen or mouse (left button).
    canvas.addEventListener('pointerdown', function (e) {
      LX.unlockAudio();
      if (LX.pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      LX.pointer = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      var p = LX.toPixels(e);
      _lxw_pointer(0, p[0], p[1]);
      e.preventDefault();
      LX.after();
    });
    canvas.addEventListener('pointermove', function (e) {
      if (LX.pointer !== e.pointerId) return;
      var p = LX.toPixels(e);
      _lxw_pointer(1, p[0], p[1]);
      LX.after();
    });
    var up = function (e) {
      if (LX.pointer !== e.pointerId) return;
      LX.pointer = null;
      var p = LX.toPixels(e);
      // A cancelled touch (the system took it) is let go away from everything.
      _lxw_pointer(e.type === 'pointercancel' ? 3 : 2, p[0], p[1]);
      e.preventDefault();
      LX.after();
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('wheel', function (e) {
      var p = LX.toPixels(e);
      var unit = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
      _lxw_wheel(p[0], p[1], -e.deltaY / unit);
      e.preventDefault();
      LX.after();
    }, { passive: false });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // No double-tap zoom, no pinch, no scrolling of the page.
    document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

    // Keys. The typing field (for the phone's own keyboard) sends what is typed through
    // its input events; everything else comes from the key events.
    var typing = document.getElementById('typing');
    LX.typing = typing;
    var keyCode = function (e) {
      switch (e.key) {
        case 'Escape': case 'BrowserBack': case 'GoBack': return 1;
        case 'Backspace': return 2;
        case 'Enter': return 3;
        case 'Tab': return 4;
        case 'ArrowLeft': return 5;
        case 'ArrowRight': return 6;
        case 'ContextMenu': return 7;
        case 'BrowserSearch': return 8;
      }
      return 0;
    };
    document.addEventListener('keydown', function (e) {
      LX.unlockAudio();
      var code = keyCode(e);
      var ch = e.key && e.key.length === 1 ? e.key.charCodeAt(0) : 0;
      var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey || e.altKey || e.metaKey ? 2 : 0);
      var inField = document.activeElement === typing;
      // In the typing field, letters and erase arrive as input events instead.
      if (inField && (code === 2 || (code === 0 && ch))) return;
      if (code === 0 && !ch) return;
      _lxw_key(code, ch, mods, e.repeat ? 1 : 0);
      if (LX.textInput && code === 0 && ch && !(mods & 2)) LX.sendText(e.key);
      if (code !== 0 || !(mods & 2)) e.preventDefault();
      LX.after();
    });
    LX.sendText = function (text) {
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      _lxw_text(p);
      _free(p);
    };
    typing.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'deleteContentBackward') _lxw_key(2, 0, 0, 0);
      else if (e.data) LX.sendText(e.data);
      e.preventDefault();
      LX.after();
    });

    // The browser's back (a gesture, a button) is the device's back key: a history entry
    // of our own takes it. A back the game lets through leaves the page.
    history.pushState({ leximba: true }, '');
    window.addEventListener('popstate', function () {
      if (LX.stopped) { history.back(); return; }
      if (_lxw_back()) {
        LX.leave();
      } else {
        history.pushState({ leximba: true }, '');
        LX.after();
      }
    });

    // The tab hidden is the app in the background; the page going away saves first.
    document.addEventListener('visibilitychange', function () {
      _lxw_active(document.visibilityState === 'visible' ? 1 : 0);
      LX.after();
    });
    window.addEventListener('pagehide', function () { _lxw_finish(); });

    // Stops the loop and leaves: back in the history, or a plain note where there is none.
    // A page that waited for the profile waits no longer, and asks the page that holds it
    // to come forward.
    LX.leave = function () {
      if (LX.stopped) return;
      LX.stopped = true;
      _lxw_finish();
      if (LX.leaveProfile) LX.leaveProfile();
      if (LX.raf) cancelAnimationFrame(LX.raf);
      if (LX.timer) clearTimeout(LX.timer);
      var note = document.getElementById('closed');
      if (note) note.hidden = false;
      history.go(-1);
    };

    // For tests and for looking into the running game: the shown named nodes with their
    // boxes in CSS pixels and their texts.
    window.leximba = {
      // Whether this page holds the profile, and how the pages keep it apart.
      profile: function () { return { state: LX.profile || 'asking', by: LX.profileBy || 'none' }; },
      // The audio output's state ('none' before the first press) and the effects made.
      sound: function () {
        return { state: LX.audio ? LX.audio.state : 'none', effects: LX.buffers ? LX.buffers.filter(Boolean).length : 0,
                 played: LX.nextPlay ? LX.nextPlay - 1 : 0 };
      },
      // Whether the picture kept on the canvas is the one a full draw makes: the frame is
      // brought up to date as usual, then drawn in full; how many of the pixels' channels
      // differ by more than `tolerance`, and the most any differs.
      checkFrame: function (tolerance) {
        var w = canvas.width, h = canvas.height;
        _lxw_draw(0);
        var kept = LX.ctx.getImageData(0, 0, w, h).data;
        _lxw_draw(1);
        var full = LX.ctx.getImageData(0, 0, w, h).data;
        var differ = 0, most = 0, first = null;
        for (var i = 0; i < kept.length; ++i) {
          var d = Math.abs(kept[i] - full[i]);
          if (d > most) most = d;
          if (d > tolerance) {
            if (differ === 0) first = [(i >> 2) % w, Math.floor((i >> 2) / w)];
            ++differ;
          }
        }
        return { channels: kept.length, differ: differ, most: most, first: first };
      },
      // How many regions the frames drawn so far drew again, and how many were full.
      redraws: function () { return { regions: _lxw_redraw_count(0), full: _lxw_redraw_count(1) }; },
      nodes: function () {
        var r = canvas.getBoundingClientRect();
        var k = r.width > 0 ? r.width / canvas.width : 1;
        return UTF8ToString(_lxw_probe()).split('\n').filter(function (l) { return l; }).map(function (l) {
          var f = l.split('\t');
          return { path: f[0], x: r.left + f[1] * k, y: r.top + f[2] * k, w: f[3] * k, h: f[4] * k,
                   text: f.slice(5).join('\t') };
        });
      }
    };

    window.addEventListener('resize', LX.resize);
    // A new device pixel ratio (zoom, a move to another screen) may come without a resize:
    // the canvas is fitted again and drawn in full.
    LX.watchRatio = function () {
      if (!window.matchMedia) return;
      var m = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function () {
        if (m.removeEventListener) m.removeEventListener('change', changed);
        LX.resize();
        LX.watchRatio();
      };
      if (m.addEventListener) m.addEventListener('change', changed);
    };
    LX.watchRatio();
    LX.resize();
  },

  // ---- the profile: one page of the origin at a time writes the stores
  //
  // LX.profile is 'asking' until the answer comes, 'held' while this page writes the
  // stores, 'elsewhere' while another page does (this one waits to take over), 'lost' when
  // another page took the profile from this one (the heartbeat only: this page reloads and
  // waits), 'gone' once this page has let it go (it left the game, or went into the
  // browser's cache of pages). _lxw_profile(1) tells the game that the page holds it,
  // _lxw_profile(0) that another does.
  //
  // Where the browser has Web Locks (in a secure context: https or this machine) the lock
  // lives as long as the page; a page that finds it taken waits in the lock's queue and
  // gets it when the holder closes or reloads. Elsewhere (older browsers, and every
  // browser on a plain-http address of the local network) a heartbeat in localStorage
  // stands in: the holder renews "<page> <time>" under leximba.lock, removes it when the
  // page goes, and checks that it is still its own before each write; a heartbeat older
  // than staleMs is free (a page that was killed, or frozen in the background: it finds
  // the profile gone when it runs again, before it writes).
  lx_profile_claim__deps: ['$LX'],
  lx_profile_claim: function () {
    var lockName = 'leximba-profile', key = 'leximba.lock';
    var beatMs = 2000, staleMs = 8000, settleMs = 300;
    var id = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
    LX.profile = 'asking';
    LX.profileBy = 'none';
    var tell = function (held) {
      if (LX.stopped || LX.profile === 'lost' || LX.profile === 'gone') return;
      var was = LX.profile;
      LX.profile = held ? 'held' : 'elsewhere';
      if (was !== LX.profile) {
        _lxw_profile(held ? 1 : 0);
        LX.after();
      }
    };

    // ---- the heartbeat
    var holderOf = function (value) {
      var space = value ? value.indexOf(' ') : -1;
      var at = space > 0 ? Number(value.slice(space + 1)) : NaN;
      return isFinite(at) ? { id: value.slice(0, space), at: at } : null;
    };
    // The live holder's page, or null when the profile is free.
    var liveHolder = function () {
      var h = holderOf(localStorage.getItem(key));
      if (!h) return null;
      var age = Date.now() - h.at;
      return age > staleMs || age < -staleMs ? null : h.id;  // a clock set back frees it too
    };
    var stamp = function () { localStorage.setItem(key, id + ' ' + Date.now()); };
    var stamped = false;  // this page's heartbeat went into the storage when it took the profile
    // In the holding page: whether the profile is still its own, renewed if so. A
    // heartbeat gone stale that no page took is still this page's; another page's, even gone
    // stale, or none where this page's was, is not: that page may have written the stores.
    var stillOurs = function () {
      try {
        var h = holderOf(localStorage.getItem(key));
        if (h ? h.id !== id : stamped) return false;
        stamp();
      } catch (err) {}  // the storage refuses: nothing can be written over this page anyway
      return true;
    };
    var lose = function () {
      if (LX.profile !== 'held') return;
      LX.profile = 'lost';
      if (LX.beatTimer) clearInterval(LX.beatTimer);
      // The page starts again, as a page that waits; nothing it holds is written.
      setTimeout(function () { location.reload(); }, 0);
    };
    LX.profileCheck = function () {
      if (LX.profile !== 'held') return false;
      if (LX.profileBy === 'heartbeat' && !stillOurs()) {
        lose();
        return false;
      }
      return true;
    };
    // After the page's last flush: the profile is free for the next page at once.
    var release = function () {
      if (LX.profileBy === 'heartbeat') {
        try {
          var h = holderOf(localStorage.getItem(key));
          if (h && h.id === id) localStorage.removeItem(key);
        } catch (err) {}
      }
      if (LX.releaseLock) LX.releaseLock();
      LX.releaseLock = null;
      if (LX.lockWait) LX.lockWait.abort();
      if (LX.beatTimer) clearInterval(LX.beatTimer);
      if (LX.claimTimer) clearInterval(LX.claimTimer);
      if (LX.profile !== 'lost') LX.profile = 'gone';
    };

    // A page that leaves lets the profile go, and asks the holder to come forward.
    // Browsers let a page bring itself forward only in answer to the player's own gesture
    // in it, so most ignore the holder's focus; nothing else is done about it.
    if (typeof BroadcastChannel === 'function') {
      try {
        LX.channel = new BroadcastChannel('leximba');
        LX.channel.onmessage = function (e) {
          if (e.data === 'forward' && LX.profile === 'held') { try { window.focus(); } catch (err) {} }
        };
      } catch (err) { LX.channel = null; }
    }
    LX.leaveProfile = function () {
      if (LX.profile === 'elsewhere' && LX.channel) LX.channel.postMessage('forward');
      release();
    };
    // Registered after the game's own: the stores are written before the profile goes. A
    // page the browser keeps in its cache of pages lets it go too; brought back, it starts
    // afresh, since another page may have written the stores meanwhile. (A heartbeat is
    // let go on every pagehide: nothing else would free it.)
    window.addEventListener('pagehide', function (e) {
      if (LX.profile === 'held' && (e.persisted || LX.profileBy === 'heartbeat')) release();
    });
    window.addEventListener('pageshow', function (e) {
      if (e.persisted && LX.profile === 'gone' && !LX.stopped) location.reload();
    });

    var claiming = false;
    var claim = function () {
      if (LX.stopped || claiming || LX.profile !== 'asking' && LX.profile !== 'elsewhere') return;
      var other;
      try {
        other = liveHolder();
        if (other === null) stamp();
      } catch (err) {
        tell(true);  // no storage to share: nothing to keep apart, and nothing is written
        return;
      }
      if (other !== null) { tell(false); return; }
      // Two pages may have stamped at once: the later stamp stands, and each sees whose.
      claiming = true;
      setTimeout(function () {
        claiming = false;
        var ours = false;
        try { ours = liveHolder() === id; } catch (err) {}
        if (!ours) { tell(false); return; }
        stamped = true;
        if (LX.beatTimer) clearInterval(LX.beatTimer);
        LX.beatTimer = setInterval(function () { if (!stillOurs()) lose(); }, beatMs);
        tell(true);
      }, settleMs);
    };
    var heartbeat = function () {
      LX.profileBy = 'heartbeat';
      window.addEventListener('storage', function (e) {
        if (e.key !== key && e.key !== null) return;
        if (LX.profile === 'elsewhere') claim();
        else if (LX.profile === 'held' && !stillOurs()) lose();
      });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') LX.profileCheck();
      });
      // The page that waits looks again now and then (a holder that was killed says nothing).
      LX.claimTimer = setInterval(claim, beatMs);
      claim();
    };

    // ---- Web Locks
    var locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
    if (!locks || typeof locks.request !== 'function' || typeof AbortController !== 'function') {
      heartbeat();
      return;
    }
    // Held until the page lets it go, or the page ends; a page that has left lets it go
    // at once, to the next page.
    var hold = function () {
      if (LX.stopped || LX.profile === 'gone') return undefined;
      tell(true);
      return new Promise(function (resolve) { LX.releaseLock = resolve; });
    };
    var wait = function () {
      LX.lockWait = new AbortController();
      locks.request(lockName, { signal: LX.lockWait.signal }, hold).catch(function () {});
    };
    LX.profileBy = 'lock';
    locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold();
      tell(false);
      wait();
      return undefined;
    }).catch(function () {
      // The lock refused (a sandboxed page, a storage the browser blocks): the heartbeat.
      if (LX.profile === 'asking') heartbeat();
    });
  },
  // Whether this page may write the stores now (asked before each write).
  lx_profile_held__deps: ['$LX'],
  lx_profile_held: function () {
    return LX.profileCheck && LX.profileCheck() ? 1 : 0;
  },

  lx_leave__deps: ['$LX'],
  lx_leave: function () {
    LX.leave();
  },
  lx_wake__deps: ['$LX'],
  lx_wake: function (wait) {
    LX.wake(wait);
  },

  lx_set_text_input__deps: ['$LX'],
  lx_set_text_input: function (on) {
    LX.textInput = !!on;
    if (!LX.typing) return;
    if (on) {
      // One space stays in the field, so that a phone's erase key always has something to
      // erase (on an empty field some keyboards send nothing).
      LX.typing.value = ' ';
      LX.typing.focus({ preventScroll: true });
      LX.typing.setSelectionRange(1, 1);
    } else {
      LX.typing.blur();
    }
  },

  // ---- drawing

  lx_first_frame: function () {
    if (typeof performance !== 'undefined' && performance.mark) performance.mark('leximba-first-frame');
  },
  lx_region__deps: ['$LX'],
  lx_region: function (x, y, w, h, sx, sy, sw, sh) {
    var c = LX.ctx;
    c.restore();
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
    c.fillStyle = '#000';
    c.fillRect(x, y, w, h);
    c.beginPath();
    c.rect(sx, sy, sw, sh);
    c.clip();
  },
  lx_transform__deps: ['$LX'],
  lx_transform: function (a, b, cc, d, tx, ty, alpha) {
    var c = LX.ctx;
    c.setTransform(a, b, cc, d, tx, ty);
    c.globalAlpha = alpha;
  },
  $lxStyle__deps: ['$LX'],
  $lxStyle: function (rgba) {
    var s = LX.styles.get(rgba);
    if (s === undefined) {
      var r = (rgba >>> 24) & 255, g = (rgba >>> 16) & 255, b = (rgba >>> 8) & 255, a = rgba & 255;
      s = 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')';
      if (LX.styles.size > 4096) LX.styles.clear();
      LX.styles.set(rgba, s);
    }
    return s;
  },
  // kind: 0 rect, 1 round rect, 2 circle, 3 polygon, 4 polyline, 5 gradient rect.
  // For the rect kinds p holds x, y, w, h; for a circle cx, cy, r; else n points.
  lx_prim__deps: ['$LX', '$lxStyle'],
  lx_prim: function (kind, p, n, rgba, rgba2, radius, thickness) {
    var c = LX.ctx;
    var f = HEAPF32, i = p >> 2;
    switch (kind) {
      case 0:
        c.fillStyle = lxStyle(rgba);
        c.fillRect(f[i], f[i + 1], f[i + 2], f[i + 3]);
        return;
      case 1: {
        var x = f[i], y = f[i + 1], w = f[i + 2], h = f[i + 3];
        var r = Math.max(0, Math.min(radius, w / 2, h / 2));
        c.beginPath();
        c.moveTo(x + r, y);
        c.arcTo(x + w, y, x + w, y + h, r);
        c.arcTo(x + w, y + h, x, y + h, r);
        c.arcTo(x, y + h, x, y, r);
        c.arcTo(x, y, x + w, y, r);
        c.closePath();
        c.fillStyle = lxStyle(rgba);
        c.fill();
        return;
      }
      case 2:
        c.beginPath();
        c.arc(f[i], f[i + 1], Math.abs(f[i + 2]), 0, 2 * Math.PI);
        c.fillStyle = lxStyle(rgba);
        c.fill();
        return;
      case 3:
      case 4: {
        if (n < 2) return;
        c.beginPath();
        c.moveTo(f[i], f[i + 1]);
        for (var k = 1; k < n; ++k) c.lineTo(f[i + 2 * k], f[i + 2 * k + 1]);
        if (kind === 3) {
          c.closePath();
          c.fillStyle = lxStyle(rgba);
          c.fill();
        } else {
          c.lineWidth = thickness;
          c.lineJoin = 'miter';
          c.miterLimit = 2;
          c.lineCap = 'butt';
          c.strokeStyle = lxStyle(rgba);
          c.stroke();
        }
        return;
      }
      case 5: {
        var gy = f[i + 1], gh = f[i + 3];
        var g = c.createLinearGradient(0, gy, 0, gy + gh);
        g.addColorStop(0, lxStyle(rgba));
        g.addColorStop(1, lxStyle(rgba2));
        c.fillStyle = g;
        c.fillRect(f[i], gy, f[i + 2], gh);
        return;
      }
    }
  },
  // A run of text with its pen at (x, baseline) in the current transform.
  lx_text__deps: ['$LX', '$lxStyle'],
  lx_text: function (text, len, black, size, x, baseline, rgba) {
    var c = LX.ctx;
    c.font = (black ? '900 ' : '700 ') + size + 'px "' + LX.fontFamily + '"';
    c.fontKerning = 'normal';  // kerned, as the desktop's font engine kerns
    c.textBaseline = 'alphabetic';
    c.textAlign = 'left';
    c.fillStyle = lxStyle(rgba);
    c.fillText(UTF8ToString(text, len), x, baseline);
  },

  // ---- text metrics, measured by the canvas at `size` pixels: out holds the advance,
  // the ink's left and right from the pen, and the font's ascent and descent.
  lx_measure__deps: ['$LX'],
  lx_measure: function (text, len, black, size, out) {
    if (!LX.measurer) LX.measurer = document.createElement('canvas').getContext('2d');
    var c = LX.measurer;
    c.font = (black ? '900 ' : '700 ') + size + 'px "' + (LX.fontFamily || 'Leximba Roboto') + '"';
    c.fontKerning = 'normal';
    var m = c.measureText(UTF8ToString(text, len));
    var i = out >> 2;
    HEAPF32[i] = m.width;
    HEAPF32[i + 1] = -m.actualBoundingBoxLeft;
    HEAPF32[i + 2] = m.actualBoundingBoxRight;
    HEAPF32[i + 3] = m.fontBoundingBoxAscent;
    HEAPF32[i + 4] = m.fontBoundingBoxDescent;
  },

  // ---- stores in localStorage

  // The value under `key` as a new C string (the caller frees it), or 0 when there is none;
  // a storage that refuses the read (disabled, blocked) sets *failed and gives 0 too.
  lx_storage_get: function (key, failed) {
    var v = null;
    HEAP32[failed >> 2] = 0;
    try {
      v = window.localStorage.getItem(UTF8ToString(key));
    } catch (err) {
      HEAP32[failed >> 2] = 1;
      return 0;
    }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },
  // 1 when written (a full or refused storage is a failed write).
  lx_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (err) {
      return 0;
    }
  },
  lx_storage_has: function (key) {
    try { return window.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0; } catch (err) { return 0; }
  },
  lx_storage_remove: function (key) {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (err) {}
  },

  // ---- HTTP through fetch: the answer comes back through _lxw_http_done.

  lx_fetch__deps: ['$LX'],
  lx_fetch: function (id, url, form, timeoutMs) {
    if (!LX.requests) LX.requests = new Map();
    var abort = new AbortController();
    var timedOut = false;
    var timer = setTimeout(function () { timedOut = true; abort.abort(); }, timeoutMs);
    LX.requests.set(id, abort);
    var init = { method: 'GET', signal: abort.signal, cache: 'no-store', credentials: 'same-origin' };
    if (form) {
      init.method = 'POST';
      init.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
      init.body = UTF8ToString(form);
    }
    var done = function (status, bytes, error) {
      clearTimeout(timer);
      if (!LX.requests.delete(id)) return;  // cancelled
      var n = bytes ? bytes.length : 0;
      var body = _malloc(n + 1);
      if (n) HEAPU8.set(bytes, body);
      var elen = lengthBytesUTF8(error) + 1;
      var err = _malloc(elen);
      stringToUTF8(error, err, elen);
      _lxw_http_done(id, status, body, n, err);
      _free(body);
      _free(err);
      LX.after();
    };
    fetch(UTF8ToString(url), init).then(function (response) {
      return response.arrayBuffer().then(function (buffer) {
        done(response.status, new Uint8Array(buffer), '');
      });
    }).catch(function (err) {
      done(0, null, timedOut ? 'the request timed out' : 'cannot reach the service: ' + (err && err.message || err));
    });
  },
  lx_fetch_cancel__deps: ['$LX'],
  lx_fetch_cancel: function (id) {
    if (!LX.requests) return;
    var abort = LX.requests.get(id);
    if (!abort) return;
    LX.requests.delete(id);
    abort.abort();
  },

  // ---- links and sharing

  lx_open: function (address) {
    window.open(UTF8ToString(address), '_blank', 'noopener');
  },
  // The system's share sheet where there is one; else the clipboard. Reports the way it
  // went through _lxw_shared: 1 shared, 2 copied, 0 neither.
  lx_share__deps: ['$LX'],
  lx_share: function (title, text) {
    var t = UTF8ToString(title), body = UTF8ToString(text);
    var report = function (how) { _lxw_shared(how); LX.after(); };
    var copy = function () {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(body).then(function () { report(2); }, function () { report(0); });
      } else {
        report(0);
      }
    };
    if (navigator.share) {
      navigator.share({ title: t, text: body }).then(function () { report(1); }, function (err) {
        // Closing the sheet is the player's choice, not a failure to tell of.
        if (err && err.name === 'AbortError') report(1);
        else copy();
      });
    } else {
      copy();
    }
  },

  // ---- sound through Web Audio

  lx_sound_buffer__deps: ['$LX'],
  lx_sound_buffer: function (index, samples, count) {
    if (!LX.audio) return;
    var buffer = LX.audio.createBuffer(1, Math.max(1, count), LX.audio.sampleRate);
    var data = buffer.getChannelData(0);
    var s = samples >> 1;
    for (var k = 0; k < count; ++k) data[k] = HEAP16[s + k] / 32768;
    LX.buffers[index] = buffer;
  },
  // Plays buffer `index` at `gain`, `plays` times in all, from `offset` seconds in. The
  // play's number (0: nothing plays); _lxw_sound_ended tells when it has played out.
  lx_sound_play__deps: ['$LX'],
  lx_sound_play: function (index, gain, plays, offset) {
    if (!LX.audio || !LX.buffers[index]) return 0;
    var a = LX.audio, buffer = LX.buffers[index];
    var source = a.createBufferSource();
    source.buffer = buffer;
    var g = a.createGain();
    g.gain.value = gain;
    source.connect(g);
    g.connect(a.destination);
    var id = LX.nextPlay++;
    var off = Math.min(offset, buffer.duration);
    if (plays > 1) source.loop = true;
    source.onended = function () {
      if (LX.playing.delete(id)) _lxw_sound_ended(id);
    };
    LX.playing.set(id, { source: source, gain: g, level: gain });
    source.start(0, off, plays > 1 ? buffer.duration * plays - off : undefined);
    return id;
  },
  lx_sound_stop__deps: ['$LX'],
  lx_sound_stop: function (id) {
    if (!LX.playing) return;
    var p = LX.playing.get(id);
    if (!p) return;
    LX.playing.delete(id);
    try { p.source.stop(); } catch (err) {}
  },
  lx_sound_gain__deps: ['$LX'],
  lx_sound_gain: function (id, gain) {
    var p = LX.playing && LX.playing.get(id);
    if (p) p.gain.gain.value = gain;
  },
});
