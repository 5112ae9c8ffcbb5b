// The master of soundtrack_master.h.
//
// The limiter works on the whole bus at once: for every frame the gain that
// would bring its true peak under the ceiling; the least of those within
// 1.5 ms either side; a release of 80 ms; then an average over the same
// 1.5 ms either side, so the gain has reached its value before a peak
// arrives and every frame's gain is at most what its own peak needs.

#include "soundtrack_master.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int kTaps = 12;  // interpolation reach either side, in samples

// Windowed-sinc weights for the points a quarter, half and three quarters
// of a sample after a sample: weights[p][k] multiplies sample n + k − kTaps + 1.
struct Interpolator {
    double weights[3][2 * kTaps];
    Interpolator() {
        for (int p = 0; p < 3; ++p) {
            const double offset = (p + 1) / 4.0;
            for (int k = 0; k < 2 * kTaps; ++k) {
                const double d = offset - (k - kTaps + 1);
                const double x = M_PI * d;
                const double sinc = std::abs(d) < 1e-9 ? 1 : std::sin(x) / x;
                const double window = 0.42 + 0.5 * std::cos(M_PI * d / kTaps) +
                                      0.08 * std::cos(2 * M_PI * d / kTaps);
                weights[p][k] = sinc * window;
            }
        }
    }
};

// For every frame, the largest magnitude of either channel on it and at the
// three oversampled points after it.
std::vector<float> FramePeaks(const Bus& bus) {
    static const Interpolator interpolator;
    const size_t frames = bus.size() / 2;
    std::vector<float> peaks(frames, 0);
    for (size_t n = 0; n < frames; ++n) {
        double peak = 0;
        for (int c = 0; c < 2; ++c) {
            peak = std::max(peak, double(std::abs(bus[n * 2 + c])));
            if (n + 1 < kTaps || n + kTaps >= frames) continue;
            const float* first = &bus[(n + 1 - kTaps) * 2 + c];
            for (const auto& weights : interpolator.weights) {
                double sum = 0;
                for (int k = 0; k < 2 * kTaps; ++k) sum += first[k * 2] * weights[k];
                peak = std::max(peak, std::abs(sum));
            }
        }
        peaks[n] = float(peak);
    }
    return peaks;
}

// The least of values within reach either side of each element.
std::vector<float> SlidingMin(const std::vector<float>& values, size_t reach) {
    std::vector<float> out(values.size());
    std::deque<size_t> window;  // indices with rising values
    size_t next = 0;
    for (size_t n = 0; n < values.size(); ++n) {
        for (; next < values.size() && next <= n + reach; ++next) {
            while (!window.empty() && values[window.back()] >= values[next]) window.pop_back();
            window.push_back(next);
        }
        while (window.front() + reach < n) window.pop_front();
        out[n] = values[window.front()];
    }
    return out;
}

void Limit(Bus& bus, double ceiling) {
    const size_t frames = bus.size() / 2;
    const size_t reach = size_t(0.0015 * kRate);
    const double limit = std::pow(10.0, ceiling / 20);
    std::vector<float> gain = FramePeaks(bus);
    for (float& g : gain) g = g > limit ? float(limit / g) : 1.0f;
    gain = SlidingMin(gain, reach);
    const double release = 1 - std::exp(-1 / (0.08 * kRate));
    double held = 1;
    for (float& g : gain) {
        held = std::min(double(g), held + (1 - held) * release);
        g = float(held);
    }
    std::vector<double> sum(frames + 1, 0);
    for (size_t n = 0; n < frames; ++n) sum[n + 1] = sum[n] + gain[n];
    for (size_t n = 0; n < frames; ++n) {
        const size_t from = n > reach ? n - reach : 0, to = std::min(frames, n + reach + 1);
        const float g = float((sum[to] - sum[from]) / double(to - from));
        bus[n * 2] *= g;
        bus[n * 2 + 1] *= g;
    }
}

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting of BS.1770 at 44100 Hz: a high shelf of about +4 dB over
// 1.7 kHz, then a highpass at 38 Hz (the standard's two stages, designed
// for this rate).
void KWeighting(Biquad& shelf, Biquad& highpass) {
    double k = std::tan(M_PI * 1681.974450955533 / kRate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(M_PI * 38.13547087602444 / kRate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    highpass = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
}

}  // namespace

double IntegratedLoudness(const Bus& bus) {
    const size_t frames = bus.size() / 2;
    const size_t step = size_t(0.1 * kRate);
    // Mean square of the weighted channels, summed, per 100 ms step.
    std::vector<double> steps(frames / step, 0);
    for (int c = 0; c < 2; ++c) {
        Biquad shelf, highpass;
        KWeighting(shelf, highpass);
        for (size_t n = 0; n < steps.size() * step; ++n) {
            const double y = highpass.Run(shelf.Run(bus[n * 2 + c]));
            steps[n / step] += y * y / double(step);
        }
    }
    std::vector<double> blocks;  // 400 ms blocks, one every 100 ms
    for (size_t s = 0; s + 4 <= steps.size(); ++s)
        blocks.push_back((steps[s] + steps[s + 1] + steps[s + 2] + steps[s + 3]) / 4);
    const auto loudness = [](double power) { return -0.691 + 10 * std::log10(power); };
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (double power : blocks)
            if (power > 0 && loudness(power) > gate) {
                sum += power;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -70;
    const double relative = gatedMean(loudness(absolute) - 10);
    return loudness(relative);
}

double TruePeak(const Bus& bus) {
    const std::vector<float> peaks = FramePeaks(bus);
    const float peak = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
    return 20 * std::log10(std::max(peak, 1e-9f));
}

void Master(Bus& bus, double lufs, double ceiling) {
    // The limiter takes a little loudness away: measure again and correct once.
    double gainDb = lufs - IntegratedLoudness(bus);
    Bus limited;
    for (int pass = 0; pass < 2; ++pass) {
        limited = bus;
        const float gain = float(std::pow(10.0, gainDb / 20));
        for (float& s : limited) s *= gain;
        Limit(limited, ceiling);
        gainDb += lufs - IntegratedLoudness(limited);
    }
    bus.swap(limited);
}
