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
Module.onAbort = function (what) {
  Brevantis.page.state = 'failed';
  console.error('brevantis: the program stopped: ' + what);
};
