// The soundtrack's mixing effects, each run over a whole stereo bus (see
// soundtrack_voices.h): a DC blocker, a ping-pong echo and a plate-like
// reverb. Deterministic, no state kept between calls.
#pragma once

#include "soundtrack_voices.h"

// Removes any offset from both channels in place: a first-order highpass at
// about 5 Hz, run forwards.
void BlockDc(Bus& bus);
// Adds to out the echo of in: repeats delaySeconds apart, alternating between
// the sides, each darker and feedback times quieter. Only the repeats are
// added, not in itself.
void AddEcho(const Bus& in, Bus& out, double delaySeconds, float feedback, float gain);
// Adds to out a stereo reverb of in (a Schroeder-Moorer network of damped
// combs and allpasses per side, the sides spread apart): size 0 .. 1 sets
// the decay, damping 0 .. 1 darkens the tail.
void AddReverb(const Bus& in, Bus& out, float size, float damping, float gain);
