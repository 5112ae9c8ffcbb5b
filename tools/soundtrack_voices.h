// The soundtrack's instruments: each renders one note (or hit) additively
// into a stereo bus, a buffer of interleaved floats at 44100 Hz. Everything
// is deterministic: noise comes from a fixed-seed generator per hit.
#pragma once

#include <cstdint>
#include <vector>

using Bus = std::vector<float>;  // interleaved stereo, 44100 Hz

constexpr double kRate = 44100;

double MidiHz(double midi);

void AddKick(Bus& bus, double time, float gain);
void AddClap(Bus& bus, double time, float gain);
// Noise hats: open ones ring longer. pan −1 (left) .. 1 (right).
void AddHat(Bus& bus, double time, float gain, bool open, float pan, uint32_t seed);
void AddCrash(Bus& bus, double time, float gain, uint32_t seed);
// A noise sweep rising over length seconds, ending at time + length.
void AddRiser(Bus& bus, double time, double length, float gain);
// Saw and sub-sine bass through a lowpass whose cutoff falls after the attack.
void AddBass(Bus& bus, double time, double length, double midi, float gain);
// Detuned saw chord through a slowly opening lowpass; attack and release in seconds.
void AddPad(Bus& bus, double time, double length, const int* midis, int count, float gain,
            double attack, double release, float brightness);
// Two detuned pulses with a little vibrato after the attack.
void AddLead(Bus& bus, double time, double length, double midi, float gain, float pan);
// A short square pluck.
void AddPluck(Bus& bus, double time, double midi, float gain, float pan);
