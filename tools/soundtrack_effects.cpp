// The effects of soundtrack_effects.h.

#include "soundtrack_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Each output is the change in input plus 0.9993 of the last output, so a constant offset adds
// nothing new and dies away. The channels are interleaved, so each pass starts at c and steps by
// two with its own state.
void BlockDc(Bus& bus) {
    const double pole = 1 - 2 * M_PI * 5 / kRate;  // about 5 Hz
    for (int c = 0; c < 2; ++c) {
        double lastIn = 0, lastOut = 0;
        for (size_t i = size_t(c); i < bus.size(); i += 2) {
            const double out = bus[i] - lastIn + pole * lastOut;
            lastIn = bus[i];
            lastOut = out;
            bus[i] = float(out);
        }
    }
}

// The coefficients are recomputed every frame while the filter's history carries over, so the
// cutoff glides without clicks. Both frequencies must be above zero, since their ratio is raised
// to a power.
void SweepLowpass(Bus& bus, double from, double opens, double to, double hzFrom, double hzTo) {
    const size_t first = size_t(std::lround(from * kRate)), last = size_t(std::lround(to * kRate));
    // The filter starts as if it had always heard the sample before: no step.
    const bool after = first > 0 && first * 2 < bus.size();
    double x1[2], x2[2], y1[2], y2[2];
    // Equal past inputs and outputs are a steady state because the filter passes a constant at
    // gain 1 (2 * b0 + b1 equals 1 + a1 + a2).
    for (int c = 0; c < 2; ++c) x1[c] = x2[c] = y1[c] = y2[c] = after ? bus[(first - 1) * 2 + c] : 0;
    for (size_t n = first; n < last && n * 2 + 1 < bus.size(); ++n) {
        // x stays 0 until opens and then rises to 1 at `to`. Halfway from 200 to 3200 Hz the
        // cutoff is 800 Hz, equal ratios in equal times.
        const double x = to > opens ? std::max(0.0, (n / kRate - opens) / (to - opens)) : 0;
        const double w = 2 * M_PI * hzFrom * std::pow(hzTo / hzFrom, x) / kRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2 * M_SQRT1_2);
        const double a0 = 1 + alpha, b1 = (1 - cw) / a0, b0 = b1 / 2, a1 = -2 * cw / a0,
                     a2 = (1 - alpha) / a0;
        for (int c = 0; c < 2; ++c) {
            const double in = bus[n * 2 + c];
            const double out = b0 * in + b1 * x1[c] + b0 * x2[c] - a1 * y1[c] - a2 * y2[c];
            x2[c] = x1[c];
            x1[c] = in;
            y2[c] = y1[c];
            y1[c] = out;
            // The last 10 ms hand back to the bus itself, so that no step
            // marks the filter's end.
            const double dry = std::clamp(1 - double(last - n) / (0.01 * kRate), 0.0, 1.0);
            // Only the bus gets the blend; the history keeps the pure filter output, so the fade
            // doesn't disturb the recursion.
            bus[n * 2 + c] = float(out + (in - out) * dry);
        }
    }
}

void Widen(Bus& bus, float gain) {
    for (size_t i = 0; i + 1 < bus.size(); i += 2) {
        // Both values are taken before either sample is overwritten. With left 0.6, right 0.2 and
        // gain 2, mid and side are both 0.4, giving 0.8 and 0: the sum is still 0.8.
        const float mid = (bus[i] + bus[i + 1]) * 0.5f, side = (bus[i] - bus[i + 1]) * 0.5f * gain;
        bus[i] = mid + side;
        bus[i + 1] = mid - side;
    }
}

void Gate(Bus& bus, double from, double to, double step, uint16_t pattern) {
    const size_t first = size_t(std::lround(from * kRate)), last = size_t(std::lround(to * kRate));
    for (size_t n = first; n < last && n * 2 + 1 < bus.size(); ++n) {
        // Time counts from the gate's own first frame, so the pattern begins at bit 0 wherever
        // `from` lies.
        const double since = (double(n) - double(first)) / kRate;
        const int index = int(since / step);
        const double into = since - index * step;
        double gain = 0;
        // Bits are read from the lowest up: 0xB5B5 sounds steps 0, 2, 4, 5 and 7 of each eight.
        if (pattern >> (index % 16) & 1) {
            const double attack = std::min(1.0, into / 0.003);
            // Full until 70 % of the step, then down to zero over 12 ms. A 150 ms step closes at
            // 117 ms; a step under 40 ms would end before the release does.
            const double release = std::clamp((step * 0.7 - into) / 0.012 + 1, 0.0, 1.0);
            gain = attack * release;
        }
        bus[n * 2] *= float(gain);
        bus[n * 2 + 1] *= float(gain);
    }
}

void AddEcho(const Bus& in, Bus& out, double delaySeconds, float feedback, float gain) {
    // The delay must round to at least one frame, as it is the divisor of the ring index below.
    const size_t delay = size_t(std::lround(delaySeconds * kRate));
    std::vector<float> left(delay, 0), right(delay, 0);
    double toneL = 0, toneR = 0;
    for (size_t n = 0; n * 2 + 1 < in.size() && n * 2 + 1 < out.size(); ++n) {
        // This slot still holds what was written delay frames ago, so it is read before being
        // overwritten.
        const size_t at = n % delay;
        const float wetL = left[at], wetR = right[at];
        // The input enters on the left; each repeat crosses to the other side.
        toneL += 0.5 * ((in[n * 2] + in[n * 2 + 1]) * 0.5 + wetR * feedback - toneL);
        // The right line is fed only by the left's output, so repeats fall left, right, left at
        // one, two and three delays. Each trip passes the smoothing again and loses more treble.
        toneR += 0.5 * (wetL * feedback - toneR);
        left[at] = float(toneL);
        right[at] = float(toneR);
        out[n * 2] += wetL * gain;
        out[n * 2 + 1] += wetR * gain;
    }
}

namespace {

// A delay line feeding back through a one-pole lowpass. Its length is the delay, and it must be
// filled before Run is called.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
    float Run(float input, float feedback, float damping) {
        const float output = line[at];
        // The smoothing has gain 1 for a constant, so a feedback below 1 is enough to make the
        // loop decay.
        store = output * (1 - damping) + store * damping;
        line[at] = input + store * feedback;
        if (++at == line.size()) at = 0;
        return output;
    }
};

struct Allpass {
    std::vector<float> line;
    size_t at = 0;
    // A single 1 comes out as -1 at once, then 1, 0.5 and 0.25 at successive line lengths, which
    // thickens the combs' echoes.
    float Run(float input) {
        const float delayed = line[at];
        line[at] = input + delayed * 0.5f;
        if (++at == line.size()) at = 0;
        return delayed - input;
    }
};

// The classic tunings at 44100 Hz; the right side's lines are 23 samples longer.
constexpr size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t kAllpasses[4] = {556, 441, 341, 225};
// Both sides hear the same mono input, so this difference in length alone makes the reverb stereo.
constexpr size_t kSpread = 23;

}  // namespace

void AddReverb(const Bus& in, Bus& out, float size, float damping, float gain) {
    Comb combs[2][8];
    Allpass allpasses[2][4];
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 8; ++i) combs[side][i].line.assign(kCombs[i] + side * kSpread, 0);
        for (int i = 0; i < 4; ++i)
            allpasses[side][i].line.assign(kAllpasses[i] + side * kSpread, 0);
    }
    // Size 0 to 1 maps to a feedback of 0.7 to 0.98, short of the 1 at which the tail would stop
    // decaying.
    const float feedback = 0.7f + 0.28f * size, damp = 0.4f * damping;
    for (size_t n = 0; n * 2 + 1 < in.size() && n * 2 + 1 < out.size(); ++n) {
        const float input = (in[n * 2] + in[n * 2 + 1]) * 0.015f;
        for (int side = 0; side < 2; ++side) {
            float wet = 0;
            // The combs run side by side on one input and are summed; the allpasses then run in
            // series on that sum.
            for (Comb& comb : combs[side]) wet += comb.Run(input, feedback, damp);
            for (Allpass& allpass : allpasses[side]) wet = allpass.Run(wet);
            out[n * 2 + side] += wet * gain;
        }
    }
}

void AddRoom(const Bus& in, Bus& out, float gain) {
    // The first reflections off near walls: taps 7 to 41 ms late, to
    // alternate sides, each quieter and darker than the one before.
    constexpr double kTaps[6] = {0.0071, 0.0113, 0.0167, 0.0229, 0.0311, 0.0409};
    constexpr float kLevels[6] = {0.45f, 0.38f, 0.32f, 0.26f, 0.21f, 0.17f};
    size_t delays[6];
    for (int k = 0; k < 6; ++k) delays[k] = size_t(std::lround(kTaps[k] * kRate));
    const size_t frames = std::min(in.size(), out.size()) / 2;
    // The whole mono copy is made before any reflection is added to out.
    std::vector<float> mono(frames);
    double tone = 0;
    for (size_t n = 0; n < frames; ++n) {
        tone += 0.45 * ((in[n * 2] + in[n * 2 + 1]) * 0.5 - tone);  // the walls soak up the top
        mono[n] = float(tone);
    }
    // Even taps go left and odd ones right. The first is 313 frames late, and the test against the
    // delay keeps the unsigned index from wrapping at the start.
    for (size_t n = 0; n < frames; ++n)
        for (int k = 0; k < 6; ++k)
            if (n >= delays[k]) out[n * 2 + k % 2] += mono[n - delays[k]] * kLevels[k] * gain;
    // Then a short, damped tail.
    AddReverb(in, out, 0.1f, 0.8f, gain * 1.6f);
}
