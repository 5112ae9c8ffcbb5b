// The stop signals of the capture tool: Ctrl-C (SIGINT), SIGTERM and SIGHUP
// (a closed terminal) are taken alike. Once they are taken, the first one's
// number is kept and every later one is only counted: none resets to its
// default action, so that a second signal still lets the tool remove what
// it wrote under hidden names. The loops read StopSignal() after each frame
// and each step; a child run that a stop reaches while it runs is ended
// (child_process.h), and no output is renamed over its target from the
// first stop on (CommitUnlessStopped).
//
// The POSIX form is stop_signals_posix.cpp. Program thread only.
#pragma once

#include <filesystem>
#include <string>

// From now on the stop signals are kept (see above); a broken pipe is
// ignored too (a failed ffmpeg shows as a failed write).
void TakeStopSignals();
// Until TakeStopSignals: a stop signal ends the tool at once with the
// signal's own status, as it ends the player. For the start-up, when
// nothing has been written yet.
void EndAtOnceOnStopSignals();

// The first stop signal's number; 0 while none came.
int StopSignal();
// How the stop reads in a message: "Ctrl-C", "SIGTERM" or "SIGHUP".
std::string StopSignalName(int number);
// True when an exit status is 128 + a stop signal's number.
bool IsStopStatus(int status);

// Renames written over target, unless a stop signal came after stopBefore
// (StopSignal() as it was when the output was begun); the signals are held
// meanwhile, so that no stop lands between the test and the rename. On
// failure written is removed and *why says why.
bool CommitUnlessStopped(const std::filesystem::path& written, const std::filesystem::path& target,
                         int stopBefore, std::string* why);
