// The page's side of the program (given to the linker with --pre-js): the
// clock the program's tick count reads, the audio context, and the global
// `brevantis` object that shows the program's state to the page's tests.
//
//   brevantis.state      "loading", "running", "frame-ready", "ended", "failed"
//   brevantis.showTime   seconds of the show at the last drawn frame
//   brevantis.audioTime  seconds of the soundtrack heard when that frame read
//                        the clock (-1 while none plays on the audio context):
//                        the show's time is the music's, so the two agree to
//                        the millisecond
//   brevantis.contextTime  the audio context's currentTime at that frame's end
//   brevantis.frames     frames of the show drawn so far
//
// A page that cannot go on says so: "failed", and a message over the page.
// That is an error nobody caught (the package's loader throws one when
// brevantis.data cannot be fetched), the program's abort (a wasm that does
// not load or start, an error in the program), a package that arrived short
// of the size the build gave it (package.js), and a start-up that failed
// (the program's own overlay).
var Brevantis = {
  page: { state: 'loading', showTime: 0, audioTime: -1, contextTime: -1, frames: 0 },
  context: null,   // the one AudioContext, made at the first user gesture
  clock: null,     // while the soundtrack plays: { context, when, ticksAtStart }
  tickBase: 0,     // added to performance.now() while no sound drives the clock
  lastTick: 0,
  heardAtTick: -1, // the soundtrack's heard seconds at the last tick read

  // The audio context's time of the sample being heard now: its output
  // timestamp moved on to this moment, or its time less the latency.
  heardTime: function (context) {
    var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0)
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    return context.currentTime - (context.outputLatency || context.baseLatency || 0);
  },

  // Milliseconds, never going back: the soundtrack's heard time while it
  // plays, performance.now() otherwise, joined without a jump.
  ticks: function () {
    var clock = Brevantis.clock, t;
    if (clock) {
      Brevantis.heardAtTick = Math.max(0, Brevantis.heardTime(clock.context) - clock.when);
      t = clock.ticksAtStart + Brevantis.heardAtTick * 1000;
    } else {
      Brevantis.heardAtTick = -1;
      t = performance.now() + Brevantis.tickBase;
    }
    if (t < Brevantis.lastTick) t = Brevantis.lastTick;
    Brevantis.lastTick = t;
    return t;
  },

  // The soundtrack starts at the context's time `when`: the clock follows it.
  followSound: function (context, when) {
    if (context.state !== 'running') return;
    var now = Brevantis.ticks();
    Brevantis.clock = { context: context, when: when, ticksAtStart: now };
  },
  leaveSound: function () {
    if (!Brevantis.clock) return;
    var now = Brevantis.ticks();
    Brevantis.clock = null;
    Brevantis.tickBase = now - performance.now();
  },

  // Made (or resumed) inside a user gesture, so that it may play.
  audioContext: function () {
    if (!Brevantis.context) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try {
        Brevantis.context = new Context({ sampleRate: 44100 });
      } catch (e) {
        Brevantis.context = new Context();
      }
    }
    if (Brevantis.context.state === 'suspended') Brevantis.context.resume();
    return Brevantis.context;
  },

  // The folders the package (brevantis.data) puts into the file system; the
  // build's --preload-file options (cmake/web.cmake).
  packageFolders: ['/Data', '/Shaders'],

  // Bytes of the files under a folder of the file system, its folders' too.
  bytesUnder: function (path) {
    var total = 0;
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var stat = FS.stat(path + '/' + name);
      total += FS.isDir(stat.mode) ? Brevantis.bytesUnder(path + '/' + name) : stat.size;
    });
    return total;
  },

  // The page stops: "failed", with what happened over the page (the first
  // reason only) and on the console. Nothing after the show's end fails it.
  // Without a text, it says whether the program had started.
  fail: function (detail, text) {
    var page = Brevantis.page;
    if (page.state === 'failed' || page.state === 'ended') return;
    text = text || (Module.calledRun ? 'The show stopped because of an error.'
                                     : "The show's files could not be loaded.");
    page.state = 'failed';
    console.error('brevantis: ' + text + ' ' + detail);
    var status = document.getElementById('status');
    if (status) status.style.display = 'none';
    Brevantis.overlay('page-failed', 'Morvane - Brevantis', text + '\n\n' + detail, [{
      id: 'run-again', label: 'Try again', onclick: function () { location.reload(); }
    }]);
  },

  // An overlay over the page: a box with a heading, text and buttons.
  overlay: function (id, heading, text, buttons) {
    var old = document.getElementById(id);
    if (old) old.remove();
    var cover = document.createElement('div');
    cover.id = id;
    cover.className = 'overlay';
    var box = document.createElement('div');
    box.className = 'box';
    var h = document.createElement('h2');
    h.textContent = heading;
    box.appendChild(h);
    if (text) {
      var p = document.createElement('pre');
      p.textContent = text;
      box.appendChild(p);
    }
    var row = document.createElement('div');
    row.className = 'buttons';
    buttons.forEach(function (b) {
      var button = document.createElement('button');
      button.id = b.id;
      button.textContent = b.label;
      button.onclick = b.onclick;
      row.appendChild(button);
    });
    box.appendChild(row);
    cover.appendChild(box);
    document.body.appendChild(cover);
    var first = row.querySelector('button');
    if (first) first.focus();
    return cover;
  }
};
window.brevantis = Brevantis.page;
Module.printErr = function (text) { console.error(text); };
Module.canvas = document.getElementById('canvas');
Module.onAbort = function (what) { Brevantis.fail(String(what)); };
window.addEventListener('error', function (event) {
  Brevantis.fail(event.message || String(event.error));
});
window.addEventListener('unhandledrejection', function (event) {
  Brevantis.fail(String(event.reason));
});
// Every preloaded file is in the file system now, before the program
// starts: they must add up to the package the build made.
Module.onRuntimeInitialized = function () {
  var expected = Module.expectedPackageBytes;
  if (expected === undefined) return;
  var held = 0;
  Brevantis.packageFolders.forEach(function (folder) {
    if (FS.analyzePath(folder).exists) held += Brevantis.bytesUnder(folder);
  });
  if (held === expected) return;
  var detail = 'brevantis.data is cut short: it holds ' + held + ' of its ' + expected + ' bytes';
  Brevantis.fail(detail, "The show's files are incomplete.");
  abort(detail);  // the program does not start
};
