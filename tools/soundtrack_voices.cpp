// The instruments of soundtrack_voices.h: band-limited oscillators (PolyBLEP),
// a state-variable filter and short envelopes, rendered one note at a time.

#include "soundtrack_voices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Xorshift generator: a seed repeats its sequence exactly, so a note seeded alike renders alike.
// The state must never be zero, since zero shifts and xors to zero and the output would stick at
// −1.
struct Noise {
    uint32_t state;
    float Next() {  // white, −1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // A 32-bit state over 2^31 lies in 0..2, hence the subtraction of 1.
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Zavalishin's trapezoidal state-variable filter: stable under fast sweeps.
struct Filter {
    // ic1 and ic2 are the integrators' memory between samples, so one Filter serves one signal;
    // low, band and high hold the outputs of the latest Run.
    double ic1 = 0, ic2 = 0, low = 0, band = 0, high = 0;
    void Run(double in, double cutoff, double resonance) {
        // The clamp keeps the tangent's angle below a quarter turn as long as kRate is above
        // 40000, however far an envelope pushes the cutoff.
        const double g = std::tan(kPi * std::clamp(cutoff, 20.0, 20000.0) / kRate);
        // k is the damping: resonance 0 gives 2, no peak at all; the bass's 0.72 gives 0.56, a
        // clear peak; 1 would give 0 and ring without end.
        const double k = 2 - 2 * resonance;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = in - ic2;
        // v1 and v2 solve the loop for this sample without a delay in the feedback. Both read the
        // old ic1 and ic2, so the states may be updated only after them.
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = in - k * v1 - v2;
    }
};

// The correction for a jump of height 2 at phase 0, spread over one sample on either side: it
// climbs to +1 just before the wrap, starts at −1 just after it and is 0 elsewhere. t is the phase
// in 0..1 and dt its step per sample, which must stay below 0.5 or the two sides would overlap.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Saw {
    double phase = 0;
    double Next(double hz) {
        const double dt = hz / kRate;
        // The saw drops from +1 to −1 at the wrap, so the correction is subtracted: at phase 0 the
        // plain −1 becomes 0, halfway down the jump.
        const double value = 2 * phase - 1 - PolyBlep(phase, dt);
        phase += dt;
        // One subtraction is enough while hz stays below kRate; keeping the remainder instead of
        // resetting to 0 keeps the pitch exact.
        if (phase >= 1) phase -= 1;
        return value;
    }
};

// High from phase 0 to width, low for the rest, with both edges smoothed by PolyBlep. The width
// may change from sample to sample, as it does in the lead.
struct Pulse {
    double phase = 0;
    double Next(double hz, double width) {
        const double dt = hz / kRate;
        // With width 0.25 the levels become 1.5 and −0.5, and 0.25 * 1.5 − 0.75 * 0.5 = 0.
        double value = (phase < width ? 1 : -1) - (2 * width - 1);  // less its mean: no DC
        value += PolyBlep(phase, dt);
        // The phase as seen from the falling edge, wrapped into 0..1: phase 0.1 at width 0.25
        // gives −0.15, then 0.85. That edge goes down, so its correction is subtracted.
        double shifted = phase - width;
        if (shifted < 0) shifted += 1;
        value -= PolyBlep(shifted, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        return value;
    }
};

// Adds sample (left, right) at frame index i when it lies in the bus.
inline void Put(Bus& bus, int64_t i, double left, double right) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. A
    // note that overhangs either end of the bus loses just the frames outside it.
    if (i < 0 || size_t(i) * 2 + 1 >= bus.size()) return;
    bus[size_t(i) * 2] += float(left);
    bus[size_t(i) * 2 + 1] += float(right);
}

// Serves for both start times and durations. Rounding to the nearest frame keeps a product that
// lands a hair under a whole number from slipping one frame early.
inline int64_t Frame(double time) { return int64_t(std::llround(time * kRate)); }

// Equal-power pan gains.
inline void PanGains(float pan, double& left, double& right) {
    // Pan −1 gives angle 0 (left 1, right 0), 0 gives 45 degrees (0.707 each) and 1 the right side
    // alone; the squares always sum to 1.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4;
    left = std::cos(angle);
    right = std::sin(angle);
}

// The 808's six square partials (Hz), a metallic ring for hats and the ride.
constexpr double kMetal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

}  // namespace

// Note 69 is 440 Hz and 12 steps double it. Fractions are welcome: the voices add detuning,
// vibrato and pitch bends in semitones before calling this.
double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

// A sine that dives from 160 Hz towards 50 Hz, plus a short click, driven through tanh; the same
// signal goes to both sides.
void AddKick(Bus& bus, double time, float gain) {
    const int64_t start = Frame(time);
    const int64_t length = Frame(0.36);
    double phase = 0;
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        const double hz = 50 + 110 * std::exp(-t / 0.025);
        // The phase is summed step by step because hz changes; sin(2 * kPi * hz * t) would bend
        // the pitch further than hz says.
        phase += 2 * kPi * hz / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.12);
        // The beater's click rises over 0.3 ms: a step in one sample would
        // be a click of its own, all the way up the spectrum.
        const double click = std::min(1.0, t / 0.0003) * std::exp(-t / 0.0015) * 0.3;
        // At 0.36 s the body still stands at exp(−3), about 5 percent, so the last 20 ms are faded
        // to avoid a click at the cut.
        const double fadeOut = std::min(1.0, (length - n) / (0.02 * kRate));
        // tanh stays within ±1, so gain bounds the kick's peak whatever body and click add up to.
        const double v = std::tanh(1.5 * (body + click)) * gain * fadeOut;
        Put(bus, start + n, v, v);
    }
}

void AddClap(Bus& bus, double time, float gain) {
    // Seeding from the start frame gives claps at different times different noise, while a new
    // render repeats them exactly. The xor constant keeps frame 0 from producing the forbidden
    // zero state.
    Noise noise{0x9e3779b9u ^ uint32_t(Frame(time))};
    Filter filter, tone;
    const int64_t start = Frame(time);
    const int64_t length = Frame(0.3);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        // Three quick hands, then the room's tail.
        double envelope = std::exp(-t / 0.11);
        // The bursts start at 0, 11 and 22 ms. With a 6 ms decay, the first has fallen to about 16
        // percent when the second strikes, so the hands stay distinct.
        for (double hand : {0.0, 0.011, 0.022})
            if (t >= hand) envelope += 1.2 * std::exp(-(t - hand) / 0.006);
        filter.Run(noise.Next(), 1700, 0.3);
        tone.Run(filter.high, 14000, 0.1);  // the top octave rounded off
        const double v = (filter.band * 1.5 + tone.low * 0.35) * envelope * gain * 0.6;
        Put(bus, start + n, v * 0.95, v);
    }
}

// A sine falling from 240 to 180 Hz gives the drum's body, and two bands of one noise give the
// rattle, which decays half as fast and so outlasts it.
void AddSnare(Bus& bus, double time, float gain, float pan) {
    Noise noise{0x7f4a7c15u ^ uint32_t(Frame(time))};
    Filter band, high, tone;
    const int64_t start = Frame(time);
    const int64_t length = Frame(0.28);
    double left, right, phase = 0;
    PanGains(pan, left, right);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        phase += 2 * kPi * (180 + 60 * std::exp(-t / 0.01)) / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.045) * 0.7;
        // Drawn once per frame, so both filters work on the same noise.
        const double white = noise.Next();
        band.Run(white, 3200, 0.3);
        high.Run(white, 7000, 0.1);
        tone.Run(high.high, 12000, 0.1);  // the top octave rounded off, as in the crash
        const double rattle = (band.band * 0.9 + tone.low * 0.6) * std::exp(-t / 0.09);
        const double v = (body + rattle) * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

// hz is the pitch the tom settles on: it starts half as high again, so a 100 Hz tom falls from 150
// Hz. A few milliseconds of noise stand for the stick.
void AddTom(Bus& bus, double time, double hz, float gain, float pan) {
    Noise noise{0x2545f491u ^ uint32_t(Frame(time))};
    const int64_t start = Frame(time);
    const int64_t length = Frame(0.3);
    double left, right, phase = 0;
    PanGains(pan, left, right);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        phase += 2 * kPi * hz * (1 + 0.5 * std::exp(-t / 0.04)) / kRate;
        const double stick = noise.Next() * std::exp(-t / 0.004) * 0.4;
        const double v = (std::sin(phase) * std::exp(-t / 0.06) + stick) * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

// Filtered noise plus six inharmonic squares. The noise depends on seed alone, not on time, so a
// caller that wants hits to differ must vary the seed.
void AddHat(Bus& bus, double time, float gain, bool open, float pan, uint32_t seed) {
    Noise noise{seed * 2654435761u + 12345u};
    Filter filter, ring, tone, ringTone;
    Pulse partials[6];
    const int64_t start = Frame(time);
    const double decay = open ? 0.14 : 0.018;
    const double tune = open ? 5.6 : 5.1;  // the open hat rings a little higher
    // Six decay times leave exp(−6), about 0.25 percent: 0.108 s for the closed hat, 0.84 s for
    // the open one.
    const int64_t length = Frame(decay * 6);
    double left, right;
    PanGains(pan, left, right);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        double metal = 0;
        for (int p = 0; p < 6; ++p) metal += partials[p].Next(kMetal[p] * tune, 0.5);
        filter.Run(noise.Next(), open ? 3800 : 5500, 0.15);
        ring.Run(metal, open ? 2800 : 3500, 0.2);
        tone.Run(filter.high, 13000, 0.1);  // the top octave rounded off
        // The open hat's partials ring on into the other hits: their edges
        // are rounded off too.
        ringTone.Run(ring.high, 17000, 0.1);
        const double edge = open ? ringTone.low * 0.6 : ring.high * 1.3;
        // The squares start in phase and go high together; this 0.8 ms ramp keeps that from being
        // a hard step.
        const double attack = std::min(1.0, t / 0.0008);
        const double v = (tone.low * (open ? 1.6 : 1.1) + edge) *
                         std::exp(-t / decay) * attack * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

// High-passed noise with a soft front: the envelope peaks at 12 ms, at about 0.62 of gain, so the
// sound swishes where a hat ticks.
void AddShaker(Bus& bus, double time, float gain, float pan, uint32_t seed) {
    Noise noise{seed * 1664525u + 1013904223u};
    Filter filter;
    const int64_t start = Frame(time);
    const int64_t length = Frame(0.09);
    double left, right;
    PanGains(pan, left, right);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        filter.Run(noise.Next(), 10000, 0.1);
        const double envelope = std::min(1.0, t / 0.012) * std::exp(-t / 0.025);
        const double v = filter.high * envelope * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

void AddRide(Bus& bus, double time, float gain, float pan) {
    Noise noise{0x68e31da4u ^ uint32_t(Frame(time))};
    Filter filter, hiss, tone;
    Pulse partials[6];
    // Staggered phases, all below 1, keep the six squares' edges from coinciding at the onset as
    // they do in the hat.
    for (int p = 0; p < 6; ++p) partials[p].phase = 0.13 * p;
    const int64_t start = Frame(time);
    const int64_t length = Frame(1.2);
    double left, right;
    PanGains(pan, left, right);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        double metal = 0;
        for (int p = 0; p < 6; ++p) metal += partials[p].Next(kMetal[p] * 3.3, 0.5);
        filter.Run(metal, 2500, 0.35);
        tone.Run(filter.high, 12000, 0.1);  // the partials' edges rounded off
        hiss.Run(noise.Next(), 9000, 0.1);
        // A quick 30 ms ping on top of a longer 220 ms ring, 1.3 together at the start.
        const double envelope = std::exp(-t / 0.22) * 0.8 + std::exp(-t / 0.03) * 0.5;
        // The sizzle swells in over 3 ms and outlasts the ping.
        const double sizzle = std::min(1.0, t / 0.003) * std::exp(-t / 0.35) * 0.5;
        const double v = (tone.low * 0.4 * envelope + hiss.high * sizzle) * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

void AddCrash(Bus& bus, double time, float gain, uint32_t seed) {
    // Separate noise on each side makes the crash wide; the added 1 and 7 keep a seed of 0 from
    // giving a zero state.
    Noise noiseL{seed * 747796405u + 1u}, noiseR{seed * 2891336453u + 7u};
    Filter filterL, filterR, toneL, toneR;
    const int64_t start = Frame(time);
    const int64_t length = Frame(2.4);
    for (int64_t n = 0; n < length; ++n) {
        const double t = n / kRate;
        filterL.Run(noiseL.Next(), 4500, 0.1);
        filterR.Run(noiseR.Next(), 4500, 0.1);
        // The top octave rounded off: white noise up there steps by nearly
        // its whole swing from one sample to the next.
        toneL.Run(filterL.high, 11000, 0.1);
        toneR.Run(filterR.high, 11000, 0.1);
        const double envelope = std::min(1.0, t / 0.001) * std::exp(-t / 0.6) * gain;
        Put(bus, start + n, toneL.low * envelope * 1.3, toneR.low * envelope * 1.3);
    }
}

// Resonant noise swept upwards while it swells. It ends at its loudest with no release, so time +
// length should fall on the hit it leads to.
void AddRiser(Bus& bus, double time, double length, float gain) {
    Noise noiseL{0x51ed270bu}, noiseR{0x3c6ef372u};
    Filter filterL, filterR;
    const int64_t start = Frame(time);
    const int64_t count = Frame(length);
    for (int64_t n = 0; n < count; ++n) {
        const double x = double(n) / count;  // 0 .. 1
        // An exponential sweep covers equal musical intervals in equal times: 300 Hz at the start,
        // about 2000 Hz halfway, 13500 Hz at the end.
        const double cutoff = 300 * std::pow(45.0, x);
        filterL.Run(noiseL.Next(), cutoff, 0.55);
        filterR.Run(noiseR.Next(), cutoff, 0.55);
        const double scale = x * x * gain;
        Put(bus, start + n, filterL.band * scale, filterR.band * scale);
    }
}

// length is the held part; a 30 ms linear release follows it, so a note reaches slightly into the
// next one.
void AddBass(Bus& bus, double time, double length, double midi, float gain) {
    Saw low, high;
    // Half a cycle apart, the two saws cancel their fundamental at the onset and then drift
    // through each other, as they are detuned; the sine below holds the note steady meanwhile.
    high.phase = 0.5;
    Filter filter;
    double sub = 0;
    const int64_t start = Frame(time);
    const int64_t count = Frame(length + 0.03);
    for (int64_t n = 0; n < count; ++n) {
        const double t = n / kRate;
        const double attack = std::min(1.0, t / 0.004);
        const double release = t > length ? std::max(0.0, 1 - (t - length) / 0.03) : 1;
        // Each note is plucked a little sharp and settles within 20 ms.
        const double hz = MidiHz(midi + 0.2 * std::exp(-t / 0.012));
        const double saws = low.Next(hz * 0.9965) + high.Next(hz * 1.0035);
        // The cutoff falls from 2800 Hz towards 200 Hz with a 70 ms time constant: the pluck of
        // the note.
        filter.Run(saws * 0.5, 200 + 2600 * std::exp(-t / 0.07), 0.72);
        sub += 2 * kPi * hz / kRate;
        // The sub carries the note, the resonant saws its growl; the drive
        // binds them into one tone and adds the overtones a small speaker plays.
        const double body = filter.low * 1.2 + std::sin(sub) * 0.6;
        // tanh limits the driven tone to ±1, so the result stays below 1.4 / 1.8, about 0.78,
        // times gain.
        const double v = std::tanh(1.8 * body) / 1.8 * 1.4 * attack * release * gain;
        Put(bus, start + n, v, v);
    }
}

// Renders the chord's notes one after another, each with its own saws and filters, and adds them
// up in the bus. midis must hold count notes; release comes on top of length.
void AddPad(Bus& bus, double time, double length, const int* midis, int count, float gain,
            double attack, double release, float brightness) {
    // Saws 0 and 2 go left, 3 and 1 right: each pair lies 0.18 semitones apart, so both sides beat
    // alike, one leaning flat and the other sharp.
    constexpr double detune[4] = {-0.13, -0.04, 0.05, 0.14};  // semitones
    const int64_t start = Frame(time);
    const int64_t frames = Frame(length + release);
    for (int voice = 0; voice < count; ++voice) {
        Saw saws[4];
        // Scattered phases keep the saws of a chord from jumping in step at the onset.
        for (int s = 0; s < 4; ++s) saws[s].phase = 0.31 * s + 0.17 * voice;
        Filter filterL, filterR;
        double hz[4];
        for (int s = 0; s < 4; ++s) hz[s] = MidiHz(midis[voice] + detune[s]);
        for (int64_t n = 0; n < frames; ++n) {
            const double t = n / kRate;
            double envelope = std::min(1.0, t / attack);
            // The release scales the attack instead of replacing it, so a note let go before its
            // attack is done fades from the level it has reached, without a jump.
            if (t > length) envelope *= std::max(0.0, 1 - (t - length) / release);
            double s[4];
            for (int k = 0; k < 4; ++k) s[k] = saws[k].Next(hz[k]);
            // The filter opens over the first 1.2 s from 60 percent to its full cutoff: 360 to 600
            // Hz at brightness 0, 2760 to 4600 Hz at 1.
            const double cutoff = (600 + 4000 * brightness) * (0.6 + 0.4 * std::min(1.0, t / 1.2));
            // Each side hears its own pair of detuned saws: a wide pad.
            filterL.Run(s[0] + 0.7 * s[2], cutoff, 0.2);
            filterR.Run(s[3] + 0.7 * s[1], cutoff, 0.2);
            // Dividing by count keeps chords of three and four notes at a similar level.
            const double scale = envelope * gain / count;
            Put(bus, start + n, filterL.low * scale, filterR.low * scale);
        }
    }
}

void AddLead(Bus& bus, double time, double length, double midi, float gain, float pan,
             float brightness) {
    // Three saws a few cents apart, the outer ones to either side, over a
    // pulse whose width breathes slowly: a lead with a body and an edge.
    constexpr double detune[3] = {-0.09, 0.0, 0.08};  // semitones
    Saw saws[3];
    for (int s = 0; s < 3; ++s) saws[s].phase = 0.29 * s;
    Pulse pulse;
    pulse.phase = 0.4;
    Filter filterL, filterR;
    const int64_t start = Frame(time);
    const double release = 0.12;
    const int64_t frames = Frame(length + release);
    double left, right;
    PanGains(pan, left, right);
    const double base = 1800 + 3000 * brightness;
    for (int64_t n = 0; n < frames; ++n) {
        const double t = n / kRate;
        // After a 6 ms attack the level sinks to half with a 100 ms time constant, which accents
        // the start of the note.
        double envelope = std::min(1.0, t / 0.006) * (0.5 + 0.5 * std::exp(-t / 0.1));
        if (t > length) envelope *= std::max(0.0, 1 - (t - length) / release);
        // Vibrato waits 0.25 s and reaches its full 0.12 semitones at 0.55 s, so quick notes stay
        // straight and held ones sing.
        const double vibrato = 0.12 * std::min(1.0, std::max(0.0, t - 0.25) / 0.3) *
                               std::sin(2 * kPi * 5.5 * t);
        double s[3];
        // The pitch is worked out anew for each sample because of the vibrato; the oscillators
        // carry their phase along, so the change causes no clicks.
        for (int k = 0; k < 3; ++k) s[k] = saws[k].Next(MidiHz(midi + vibrato + detune[k]));
        // The width swings between 0.28 and 0.48, about once in 1.4 s, and never reaches the
        // square's hollow 0.5.
        const double width = 0.38 + 0.1 * std::sin(2 * kPi * 0.7 * t);
        const double core = pulse.Next(MidiHz(midi + vibrato), width) * 0.6 + s[1] * 0.35;
        const double cutoff = base + 5000 * std::exp(-t / 0.12);
        filterL.Run(core + s[0] * 0.5, cutoff, 0.3);
        filterR.Run(core + s[2] * 0.5, cutoff, 0.3);
        const double scale = envelope * gain * 1.75;  // as loud as one full-scale pulse
        // Pan scales two sides that already differ, so a lead panned hard left keeps just the left
        // outer saw along with the core.
        Put(bus, start + n, filterL.low * scale * left, filterR.low * scale * right);
    }
}

// One narrow pulse through a lowpass that snaps shut from 8200 Hz towards 1200 Hz, so the note
// starts bright and dulls faster than it fades.
void AddPluck(Bus& bus, double time, double midi, float gain, float pan) {
    Pulse pulse;
    Filter filter;
    const int64_t start = Frame(time);
    const int64_t frames = Frame(0.35);
    double left, right;
    PanGains(pan, left, right);
    const double hz = MidiHz(midi);
    for (int64_t n = 0; n < frames; ++n) {
        const double t = n / kRate;
        filter.Run(pulse.Next(hz, 0.25), 1200 + 7000 * std::exp(-t / 0.035), 0.25);
        // A 1 ms attack: the pulse starts on its high level.
        const double v = filter.low * std::min(1.0, t / 0.001) * std::exp(-t / 0.09) * gain;
        Put(bus, start + n, v * left, v * right);
    }
}

void AddBell(Bus& bus, double time, double midi, float gain, float pan) {
    const int64_t start = Frame(time);
    const int64_t frames = Frame(2.5);
    double left, right;
    PanGains(pan, left, right);
    const double hz = MidiHz(midi);
    // The upper partials are weaker and die sooner, so the bell mellows to a plain sine; 3.01
    // instead of 3 makes the top one shimmer slightly against the others.
    constexpr double ratio[3] = {1, 2, 3.01}, level[3] = {1, 0.35, 0.18},
                     decay[3] = {0.9, 0.45, 0.25};
    // The pitch is constant, so the sines can be taken straight from t, with no phase to carry.
    // The levels sum to 1.53, so a peak may exceed gain.
    for (int64_t n = 0; n < frames; ++n) {
        const double t = n / kRate;
        double v = 0;
        for (int p = 0; p < 3; ++p)
            v += std::sin(2 * kPi * hz * ratio[p] * t) * level[p] * std::exp(-t / decay[p]);
        v *= std::min(1.0, t / 0.002) * gain;
        Put(bus, start + n, v * left, v * right);
    }
}
