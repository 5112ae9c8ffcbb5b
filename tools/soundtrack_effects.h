// The soundtrack's mixing effects, each run over a whole stereo bus (see
// soundtrack_voices.h): a DC blocker, a lowpass sweep, a stereo widener, a
// rhythmic gate, a ping-pong echo, a plate-like reverb and a small room.
// Deterministic, no state kept between calls.
#pragma once

#include "soundtrack_voices.h"

// Removes any offset from both channels in place: a first-order highpass at
// about 5 Hz, run forwards.
void BlockDc(Bus& bus);
// A lowpass (the cookbook biquad, Q 0.71) in place from `from` to `to`
// seconds: its cutoff holds at hzFrom until opens, then glides exponentially
// to hzTo at `to`, where it fades out over 10 ms. The bus outside is left
// as it is.
void SweepLowpass(Bus& bus, double from, double opens, double to, double hzFrom, double hzTo);
// Scales the side (left − right) of the bus by gain, keeping its mid
// (left + right): wider for a gain above 1, the mono sum untouched.
void Widen(Bus& bus, float gain);
// Chops the bus between from and to seconds into steps of step seconds,
// cycling through pattern's 16 bits (bit 0 first): a set bit lets its step
// sound from a short attack to a release at 70 % of the step, a clear bit
// silences it. Outside [from, to) the bus is left as it is.
void Gate(Bus& bus, double from, double to, double step, uint16_t pattern);
// Adds to out the echo of in: repeats delaySeconds apart, alternating between
// the sides, each darker and feedback times quieter. Only the repeats are
// added, not in itself.
void AddEcho(const Bus& in, Bus& out, double delaySeconds, float feedback, float gain);
// Adds to out a stereo reverb of in (a Schroeder-Moorer network of damped
// combs and allpasses per side, the sides spread apart): size 0 .. 1 sets
// the decay, damping 0 .. 1 darkens the tail.
void AddReverb(const Bus& in, Bus& out, float size, float damping, float gain);
// Adds to out a small room around in, for the drums: a handful of early
// reflections to alternate sides, then a short, dark tail.
void AddRoom(const Bus& in, Bus& out, float gain);
