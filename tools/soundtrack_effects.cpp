// The effects of soundtrack_effects.h.

#include "soundtrack_effects.h"

#include <cmath>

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

void AddEcho(const Bus& in, Bus& out, double delaySeconds, float feedback, float gain) {
    const size_t delay = size_t(std::lround(delaySeconds * kRate));
    std::vector<float> left(delay, 0), right(delay, 0);
    double toneL = 0, toneR = 0;
    for (size_t n = 0; n * 2 + 1 < in.size() && n * 2 + 1 < out.size(); ++n) {
        const size_t at = n % delay;
        const float wetL = left[at], wetR = right[at];
        // The input enters on the left; each repeat crosses to the other side.
        toneL += 0.5 * ((in[n * 2] + in[n * 2 + 1]) * 0.5 + wetR * feedback - toneL);
        toneR += 0.5 * (wetL * feedback - toneR);
        left[at] = float(toneL);
        right[at] = float(toneR);
        out[n * 2] += wetL * gain;
        out[n * 2 + 1] += wetR * gain;
    }
}

namespace {

struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
    float Run(float input, float feedback, float damping) {
        const float output = line[at];
        store = output * (1 - damping) + store * damping;
        line[at] = input + store * feedback;
        if (++at == line.size()) at = 0;
        return output;
    }
};

struct Allpass {
    std::vector<float> line;
    size_t at = 0;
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
    const float feedback = 0.7f + 0.28f * size, damp = 0.4f * damping;
    for (size_t n = 0; n * 2 + 1 < in.size() && n * 2 + 1 < out.size(); ++n) {
        const float input = (in[n * 2] + in[n * 2 + 1]) * 0.015f;
        for (int side = 0; side < 2; ++side) {
            float wet = 0;
            for (Comb& comb : combs[side]) wet += comb.Run(input, feedback, damp);
            for (Allpass& allpass : allpasses[side]) wet = allpass.Run(wet);
            out[n * 2 + side] += wet * gain;
        }
    }
}
