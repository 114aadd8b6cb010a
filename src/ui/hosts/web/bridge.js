// The web host's bridge to the page: the canvas, the pictures, the texts, the dialogs and the
// event queue, each a js_* function declared in WebBridge.h. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $MorvaPage: {
    canvas: null,
    ctx: null,
    measure: null,
    pictures: {},
    bySource: {},
    nextId: 1,
    metrics: {},

    page: function() { return Module['morva']; },
    colour: function(c) { return '#' + ('000000' + (c >>> 0).toString(16)).slice(-6); },
    // The game's fonts, with the free look-alikes shipped with the page.
    family: function(name) {
      if (name === 'Times New Roman') return 'MorvaSerif';
      if (name === 'Comic Sans MS') return 'MorvaComic';
      return 'MorvaSans';
    },
    font: function(family, sizePx) { return sizePx + 'px "' + MorvaPage.family(family) + '"'; },
    metricsOf: function(family, sizePx) {
      var key = family + '|' + sizePx;
      var m = MorvaPage.metrics[key];
      if (!m) {
        var ctx = MorvaPage.measureContext();
        ctx.font = MorvaPage.font(family, sizePx);
        var t = ctx.measureText('Hg');
        var ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
        if (!(ascent > 0)) { ascent = sizePx * 0.9; descent = sizePx * 0.25; }
        m = { ascent: ascent, height: Math.ceil(ascent + descent) };
        MorvaPage.metrics[key] = m;
      }
      return m;
    },
    measureContext: function() {
      if (!MorvaPage.measure) MorvaPage.measure = document.createElement('canvas').getContext('2d');
      return MorvaPage.measure;
    },
    // A dialog's text in lines as the game writes them, for the page's own layout.
    lines: function(text) {
      return text.split('\r\n').map(function(l) { return l.replace(/[\r\n]/g, ' '); });
    },
    // An event (type, then up to five numbers) into the game's memory at `out`.
    put: function(e, out) {
      for (var i = 0; i < 6; i++) HEAPF64[(out >> 3) + i] = +(e[i] || 0);
      return 1;
    },
    // One overlay at a time takes every click and key of the page until it is answered.
    // `place`, when given, puts it back inside the window whenever the window changes size.
    overlay: function(onKey, modal, place) {
      var back = document.createElement('div');
      back.className = 'morva-backdrop' + (modal ? ' morva-modal' : '');
      // As on the game's canvas, a finger neither zooms nor pans the page under the overlay:
      // the zoom would stay on the game once the overlay is gone. A tap still clicks.
      back.style.touchAction = 'none';
      back.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      document.body.appendChild(back);
      var page = MorvaPage.page();
      page.dialog = { key: onKey };
      if (place) window.addEventListener('resize', place);
      return {
        back: back,
        close: function() {
          if (place) window.removeEventListener('resize', place);
          page.dialog = null;
          back.remove();
        }
      };
    },
    box: function(parent, title) {
      var box = document.createElement('div');
      box.className = 'morva-box';
      box.setAttribute('role', 'dialog');
      var bar = document.createElement('div');
      bar.className = 'morva-title';
      bar.textContent = title;
      box.appendChild(bar);
      parent.appendChild(box);
      return box;
    },
    button: function(parent, caption, answer) {
      var b = document.createElement('button');
      b.type = 'button';
      b.className = 'morva-button';
      b.textContent = caption;
      b.addEventListener('click', function(e) { e.stopPropagation(); answer(); });
      parent.appendChild(b);
      return b;
    },
    text: function(parent, text, cls) {
      var p = document.createElement('div');
      p.className = cls;
      p.textContent = MorvaPage.lines(text).join('\n');
      parent.appendChild(p);
      return p;
    },
    ended: function(heading, detail) {
      var page = MorvaPage.page();
      page.ended = true;
      if (page.dialog) page.dialog = null;
      var old = document.querySelector('.morva-backdrop');
      if (old) old.remove();
      var screen = document.createElement('div');
      screen.className = 'morva-ended';
      screen.id = 'morva-ended';
      var h = document.createElement('h1');
      h.textContent = heading;
      screen.appendChild(h);
      if (detail) MorvaPage.text(screen, detail, 'morva-detail');
      var again = document.createElement('button');
      again.type = 'button';
      again.className = 'morva-button';
      again.textContent = 'Start again';
      // A new game, as the first one was: the island the address names is the one just played.
      again.addEventListener('click', function() {
        var url = new URL(location.href);
        url.searchParams.delete('island');
        location.replace(url.href);
      });
      screen.appendChild(again);
      var notes = document.createElement('p');
      notes.className = 'morva-notes';
      notes.innerHTML = 'Fonts shipped with this page: Liberation Serif and Liberation Sans ' +
                        '(GNU GPL 2 with the font exception) and Comic Neue (SIL Open Font ' +
                        'License 1.1); <a href="NOTICE.html">notes and licences</a>.';
      screen.appendChild(notes);
      MorvaPage.canvas.style.display = 'none';
      document.body.appendChild(screen);
      again.focus();
    }
  },

  js_page_width__deps: ['$MorvaPage'],
  js_page_width: function() { return document.documentElement.clientWidth || window.innerWidth; },
  js_page_height: function() { return document.documentElement.clientHeight || window.innerHeight; },

  js_canvas_fit__deps: ['$MorvaPage'],
  js_canvas_fit: function(width, height) {
    var c = MorvaPage.canvas = MorvaPage.page().canvas;
    var w = document.documentElement.clientWidth || window.innerWidth;
    var h = document.documentElement.clientHeight || window.innerHeight;
    c.style.width = w + 'px';
    c.style.height = h + 'px';
    c.width = width;
    c.height = height;
    // A new size clears the context's state: the pixel art is drawn nearest neighbour.
    MorvaPage.ctx = c.getContext('2d', { alpha: false });
    MorvaPage.ctx.imageSmoothingEnabled = false;
  },
  js_pixel_ratio: function() { return window.devicePixelRatio || 1; },

  js_push_clip__deps: ['$MorvaPage'],
  js_push_clip: function(x, y, w, h) {
    var ctx = MorvaPage.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },
  js_pop_clip__deps: ['$MorvaPage'],
  js_pop_clip: function() { MorvaPage.ctx.restore(); },

  js_fill_rect__deps: ['$MorvaPage'],
  js_fill_rect: function(x, y, w, h, colour) {
    var ctx = MorvaPage.ctx;
    ctx.fillStyle = MorvaPage.colour(colour);
    ctx.fillRect(x, y, w, h);
  },

  js_picture_shared__deps: ['$MorvaPage'],
  js_picture_shared: function(width, height, source) {
    var cached = source > 0 ? MorvaPage.bySource[source + ' ' + width + ' ' + height] : null;
    if (!cached) return 0;
    var id = MorvaPage.nextId++;
    MorvaPage.pictures[id] = cached;
    return id;
  },
  js_picture_new__deps: ['$MorvaPage'],
  js_picture_new: function(rgba, width, height, source) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    // One copy of the bytes as they lie; the game has put them in the canvas's order.
    var bytes = new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4));
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    if (source > 0) MorvaPage.bySource[source + ' ' + width + ' ' + height] = canvas;
    var id = MorvaPage.nextId++;
    MorvaPage.pictures[id] = canvas;
    return id;
  },
  js_picture_free__deps: ['$MorvaPage'],
  js_picture_free: function(id) { delete MorvaPage.pictures[id]; },
  js_draw_pictures__deps: ['$MorvaPage'],
  js_draw_pictures: function(items, count) {
    var ctx = MorvaPage.ctx, pictures = MorvaPage.pictures;
    for (var i = 0, at = items >> 3; i < count; i++, at += 5) {
      var p = pictures[HEAPF64[at]];
      if (p) ctx.drawImage(p, HEAPF64[at + 1], HEAPF64[at + 2], HEAPF64[at + 3], HEAPF64[at + 4]);
    }
  },

  js_draw_text__deps: ['$MorvaPage'],
  js_draw_text: function(linePtr, familyPtr, sizePx, colour, x, y, cx, cy, cw, ch) {
    var line = UTF8ToString(linePtr), family = UTF8ToString(familyPtr), ctx = MorvaPage.ctx;
    var m = MorvaPage.metricsOf(family, sizePx);
    ctx.save();
    ctx.beginPath();
    ctx.rect(cx, cy, cw, ch);
    ctx.clip();
    ctx.font = MorvaPage.font(family, sizePx);
    ctx.fillStyle = MorvaPage.colour(colour);
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(line, x, y + Math.round(m.ascent));
    ctx.restore();
  },
  js_measure_text__deps: ['$MorvaPage'],
  js_measure_text: function(linePtr, familyPtr, sizePx, widthPtr, heightPtr) {
    var line = UTF8ToString(linePtr), family = UTF8ToString(familyPtr);
    var ctx = MorvaPage.measureContext();
    ctx.font = MorvaPage.font(family, sizePx);
    HEAPF64[widthPtr >> 3] = Math.ceil(ctx.measureText(line).width);
    HEAPF64[heightPtr >> 3] = MorvaPage.metricsOf(family, sizePx).height;
  },

  js_wait_event__deps: ['$MorvaPage'],
  js_wait_event: function(timeoutMs, out) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = MorvaPage.page(), q = page.queue;
      function take() { return MorvaPage.put(q.shift(), out); }
      if (q.length) { wakeUp(take()); return; }
      if (timeoutMs === 0) { wakeUp(0); return; }
      var timer = null;
      page.waiter = function() {
        if (timer !== null) clearTimeout(timer);
        page.waiter = null;
        wakeUp(q.length ? take() : 0);
      };
      if (timeoutMs > 0) timer = setTimeout(page.waiter, timeoutMs);
    });
  },

  js_key_state__deps: ['$MorvaPage'],
  js_key_state: function(key) { return MorvaPage.page().down[key] ? 1 : 0; },

  js_popup_menu__deps: ['$MorvaPage'],
  js_popup_menu: function(itemsPtr, x, y) {
    // Menu texts: an ampersand doubled stands for one.
    var items = UTF8ToString(itemsPtr).split('\n').map(function(t) { return t.replace(/&&/g, '&'); });
    return Asyncify.handleSleep(function(wakeUp) {
      var menu = document.createElement('div');
      // At the pointer, kept in the window, also when the window changes size while it is open:
      // the board waits under it as it was drawn, so the menu stays beside the tile it is for
      // unless the window's edge has come past it.
      function place() {
        var r = menu.getBoundingClientRect();
        menu.style.left = Math.max(0, Math.min(x, window.innerWidth - r.width)) + 'px';
        menu.style.top = Math.max(0, Math.min(y, window.innerHeight - r.height)) + 'px';
      }
      var o = MorvaPage.overlay(function(e) {
        if (e.key === 'Escape') { e.preventDefault(); done(-1); }
      }, false, place);
      function done(i) { o.close(); wakeUp(i); }
      // A click beside the menu closes it without a choice.
      o.back.addEventListener('mousedown', function(e) { if (e.target === o.back) done(-1); });
      menu.className = 'morva-menu';
      menu.setAttribute('role', 'menu');
      items.forEach(function(item, i) {
        var it = document.createElement('div');
        it.className = 'morva-item';
        it.setAttribute('role', 'menuitem');
        it.textContent = item;
        it.addEventListener('click', function(e) { e.stopPropagation(); done(i); });
        menu.appendChild(it);
      });
      o.back.appendChild(menu);
      place();
    });
  },

  js_ask_yes_no__deps: ['$MorvaPage'],
  js_ask_yes_no: function(titlePtr, textPtr) {
    var title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr);
    return Asyncify.handleSleep(function(wakeUp) {
      var o = MorvaPage.overlay(function(e) {
        if (e.key === 'Escape') { e.preventDefault(); done(0); }
      }, true);
      function done(v) { o.close(); wakeUp(v); }
      var box = MorvaPage.box(o.back, title);
      MorvaPage.text(box, text, 'morva-prompt');
      var row = document.createElement('div');
      row.className = 'morva-row';
      box.appendChild(row);
      var yes = MorvaPage.button(row, 'Yes', function() { done(1); });
      MorvaPage.button(row, 'No', function() { done(0); });
      yes.focus();
    });
  },

  js_input_box__deps: ['$MorvaPage'],
  js_input_box: function(promptPtr, titlePtr) {
    var prompt = UTF8ToString(promptPtr), title = UTF8ToString(titlePtr);
    return Asyncify.handleSleep(function(wakeUp) {
      var o = MorvaPage.overlay(function(e) {
        if (e.key === 'Escape') { e.preventDefault(); done(''); }
        else if (e.key === 'Enter') { e.preventDefault(); done(field.value); }
      }, true);
      function done(v) { o.close(); wakeUp(allocateUTF8(v)); }
      var box = MorvaPage.box(o.back, title);
      MorvaPage.text(box, prompt, 'morva-prompt');
      var field = document.createElement('input');
      field.type = 'text';
      field.className = 'morva-field';
      field.setAttribute('aria-label', title);
      box.appendChild(field);
      var row = document.createElement('div');
      row.className = 'morva-row';
      box.appendChild(row);
      MorvaPage.button(row, 'OK', function() { done(field.value); });
      MorvaPage.button(row, 'Cancel', function() { done(''); });
      field.focus();
    });
  },

  js_island_asked: function() {
    var asked = new URLSearchParams(location.search).get('island');
    return asked === null ? 0 : allocateUTF8(asked);
  },
  js_set_title: function(titlePtr, islandPtr) {
    document.title = UTF8ToString(titlePtr);
    // A page opened from a file may not change its address; its title still names the island.
    try {
      var url = new URL(location.href);
      url.searchParams.set('island', UTF8ToString(islandPtr));
      history.replaceState(history.state, '', url.href);
    } catch (e) {}
  },
  js_show_notice: function(textPtr) {
    var notice = document.createElement('div');
    notice.className = 'morva-notice';
    notice.id = 'morva-notice';
    notice.setAttribute('role', 'status');
    notice.textContent = UTF8ToString(textPtr);
    document.body.appendChild(notice);
    window.addEventListener('pointerdown', function() { notice.remove(); }, { once: true });
  },

  js_report_fatal__deps: ['$MorvaPage'],
  js_report_fatal: function(textPtr) {
    MorvaPage.ended('The game cannot go on', UTF8ToString(textPtr));
  },
  js_game_ended__deps: ['$MorvaPage'],
  js_game_ended: function(code) {
    if (!MorvaPage.page().ended) MorvaPage.ended('The game has ended', '');
  }
});
