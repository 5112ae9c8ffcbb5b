// The soundtrack's instruments: each renders one note (or hit) additively
// into a stereo bus, a buffer of interleaved floats at 44100 Hz. Every
// oscillator is free of DC (pulses are offset by their mean), so a voice
// adds no offset of its own; the mix still runs each bus through a DC
// blocker. Everything is deterministic: noise comes from a fixed-seed
// generator per hit.
#pragma once

#include <cstdint>
#include <vector>

using Bus = std::vector<float>;  // interleaved stereo, 44100 Hz

constexpr double kRate = 44100;

double MidiHz(double midi);

// Drums. pan −1 (left) .. 1 (right).
void AddKick(Bus& bus, double time, float gain);
void AddClap(Bus& bus, double time, float gain);
// A snare: a tuned body under a band of noise; ghost notes are just quiet hits.
void AddSnare(Bus& bus, double time, float gain, float pan);
// A tom: a sine falling in pitch from hz, with a short noise stick.
void AddTom(Bus& bus, double time, double hz, float gain, float pan);
// Hats: noise with a metallic edge; open ones ring longer.
void AddHat(Bus& bus, double time, float gain, bool open, float pan, uint32_t seed);
// A shaker: a short, very bright noise grain with a soft attack.
void AddShaker(Bus& bus, double time, float gain, float pan, uint32_t seed);
// A ride: inharmonic square partials with a long, bright tail.
void AddRide(Bus& bus, double time, float gain, float pan);
void AddCrash(Bus& bus, double time, float gain, uint32_t seed);
// A noise sweep rising over length seconds, ending at time + length.
void AddRiser(Bus& bus, double time, double length, float gain);

// A bass tone: a sub sine under two detuned saws through a resonant lowpass
// that closes after the attack, plucked a little sharp, driven into one tone.
void AddBass(Bus& bus, double time, double length, double midi, float gain);
// Detuned saw chord through a slowly opening lowpass, each side detuned
// differently for width; attack and release in seconds.
void AddPad(Bus& bus, double time, double length, const int* midis, int count, float gain,
            double attack, double release, float brightness);
// Three detuned saws (spread to the sides) over a slowly breathing pulse,
// with a little vibrato after the attack; brightness 0 .. 1 opens the filter.
void AddLead(Bus& bus, double time, double length, double midi, float gain, float pan,
             float brightness = 0.5f);
// A short pulse pluck.
void AddPluck(Bus& bus, double time, double midi, float gain, float pan);
// A soft bell: sine partials at 1, 2 and 3.01, decaying over a few seconds.
void AddBell(Bus& bus, double time, double midi, float gain, float pan);
