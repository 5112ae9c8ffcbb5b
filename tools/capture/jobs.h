// --jobs N: a video rendered by N copies of this tool at once, each one
// consecutive part of the frames (--jobs-part), joined afterwards with ffmpeg's
// concat demuxer and encoded as a single-process capture encodes it, so the
// file is the same: the same frames at the same times, the same sound.
//
// The parts are whole frames: part k holds frames first + (end-first)*k/N up
// to the next part's first. Each copy gets --from/--to at its first frame's
// millisecond, which selects exactly that frame (rates are at most 1000 per
// second). The copies run in process groups of their own and end with this
// process, whatever ends it (child_process.h); a stop signal reaching
// this process is passed on to them once, and the parts finished from the
// start on (the interrupted one included) make NAME.partial.EXT. A part
// that ends any other way than done fails the run, and every part's frames
// and sound are counted (ffprobe) before the join. As many copies run as
// the cores and the free memory allow, whatever --jobs asks.
// Program thread only.
#pragma once

#include <filesystem>

#include "options.h"

// Renders options' range in options.jobs processes into out. *written is
// out (or its .partial name after a stop signal, stop_signals.h) when a
// file was made.
bool WriteVideoInJobs(const CaptureOptions& options, const std::filesystem::path& out,
                      std::filesystem::path* written);
