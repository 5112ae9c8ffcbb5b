// The capture tool, run as its own program: two captures of the same part
// of the show are the same frames; a short part has the right number of
// frames and length of sound; a capture split into jobs is the same as one
// in a single process; single moments and the frames of a video equal the
// program's own frame-at-time renders; the closing fades the picture to
// black and the sound to silence between 68 and 70 s.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "platform/picture/picture.h"
#include "run_tool.h"

namespace {

// Decoded frames of a video as packed RGB24.
std::string DecodedFrames(const std::string& file) {
    return Output("ffmpeg -v error -i " + file + " -f rawvideo -pix_fmt rgb24 -");
}

// The sound of a video, mono floats at 44100 Hz.
std::vector<float> DecodedSound(const std::string& file) {
    const std::string bytes = Output("ffmpeg -v error -i " + file + " -f f32le -ac 1 -ar 44100 -");
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

// Each video frame's time stamp and duration, one line a frame.
std::string FrameTimes(const std::string& file) {
    return Output("ffprobe -v error -select_streams v:0 -show_entries frame=pts,duration -of csv=p=0 " + file);
}

double Probe(const std::string& file, const std::string& stream, const std::string& entry) {
    return std::atof(Output("ffprobe -v error -count_frames -select_streams " + stream +
                            " -show_entries stream=" + entry + " -of default=nw=1:nk=1 " + file)
                         .c_str());
}

class Capturing : public ToolFolder {};

TEST_F(Capturing, SamePartTwiceGivesTheSameFramesWithTheirLength) {
    const std::string range = " --from 9 --to 9.2 --size 320x180";
    ASSERT_EQ(Capture(range + " --out " + dir + "/a.mp4"), 0);
    ASSERT_EQ(Capture(range + " --out " + dir + "/b.mp4"), 0);
    const std::string a = DecodedFrames(dir + "/a.mp4");
    EXPECT_EQ(a.size(), size_t(12) * 320 * 180 * 3);  // frames 540 to 551 at 60 per second
    EXPECT_TRUE(a == DecodedFrames(dir + "/b.mp4"));

    EXPECT_EQ(Probe(dir + "/a.mp4", "v:0", "nb_read_frames"), 12);
    EXPECT_NEAR(Probe(dir + "/a.mp4", "v:0", "duration"), 0.2, 1e-6);
    EXPECT_NEAR(Probe(dir + "/a.mp4", "a:0", "duration"), 0.2, 0.001);
}

// The same part in one process and in jobs: the same frames, as many, at
// the same times, and the same sound.
TEST_F(Capturing, JobsGiveTheSameVideoAsOneProcess) {
    const struct {
        const char* rate;
        int jobs;
        size_t frames;
    } cases[] = {{"60", 2, 60}, {"30000/1001", 3, 30}};  // 9 s to 10 s
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string range = std::string(" --from 9 --to 10 --size 160x90 --fps ") + c.rate;
        const std::string one = dir + "/one.mp4", split = dir + "/split.mp4";
        ASSERT_EQ(Capture(range + " --out " + one), 0);
        ASSERT_EQ(Capture(range + " --jobs " + std::to_string(c.jobs) + " --out " + split), 0);
        const std::string frames = DecodedFrames(one);
        EXPECT_EQ(frames.size(), c.frames * 160 * 90 * 3);
        EXPECT_TRUE(frames == DecodedFrames(split)) << "the decoded frames differ";
        EXPECT_EQ(FrameTimes(one), FrameTimes(split));
        const std::vector<float> sound = DecodedSound(one);
        EXPECT_GT(sound.size(), 40000u);
        EXPECT_TRUE(sound == DecodedSound(split)) << "the decoded sound differs";
        EXPECT_EQ(access((dir + "/.split.mp4.parts").c_str(), F_OK), -1) << "the parts are removed";
    }
}

TEST_F(Capturing, RateAsFractionSetsTheFrameCount) {
    // 30000/1001: frames 270 (9.009 s) to 275 (9.176 s) lie in 9..9.2 s.
    ASSERT_EQ(Capture("--from 9 --to 9.2 --size 160x90 --fps 30000/1001 --out " + dir + "/c.mp4"), 0);
    EXPECT_EQ(Probe(dir + "/c.mp4", "v:0", "nb_read_frames"), 6);
    EXPECT_NEAR(Probe(dir + "/c.mp4", "v:0", "duration"), 6 * 1001 / 30000.0, 1e-4);
}

TEST_F(Capturing, BadOptionsAreRefused) {
    for (const char* bad : {"--size 320", "--size 0x0", "--fps 0", "--fps 60/0", "--from -1",
                            "--from 10 --to 9", "--at 1.5", "--png x", "--at 1 --png x --from 2",
                            "--what", "--out", "--jobs 0", "--jobs two",
                            "--jobs 2 --at 1 --png x", "--jobs 2 --loading x", "--jobs 2 --part 1/2",
                            "--part 1/2 --loading y", "--part", "--part x", "--part 0/2",
                            "--part 3/2", "--part 1/0", "--join d --part 1/2", "--join d --jobs 2",
                            "--join d --at 1 --png x", "--subframes 0", "--subframes 65",
                            "--shutter 0", "--shutter 361", "--quality best", "--preset quick",
                            "--crf 52"})
        EXPECT_EQ(WEXITSTATUS(Capture(bad)), 2) << bad;
    // What was wrong, said as it was.
    const std::string longName = dir + "/" + std::string(250, 'n') + ".mp4";
    const struct {
        std::string options;
        const char* said;
    } messages[] = {
        {"--size 160x90 --bogus", "unknown option --bogus"},
        {"--out " + longName, "its file name is 254 characters long; at most 230 are taken"},
        {"--size", "--size needs a value"},
    };
    for (const auto& m : messages) {
        const std::string log = dir + "/log.txt";
        const int status = std::system((std::string(BREVANTIS_CAPTURE) + " " + m.options + " >/dev/null 2>" + log).c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << m.options;
        EXPECT_NE(FileBytes(log).find(m.said), std::string::npos) << FileBytes(log);
    }
    std::remove((dir + "/log.txt").c_str());
    // Below one frame a second a frame's sound would outgrow the show's: the
    // rate is refused before the start-up (and memory is capped, in case
    // it is not).
    for (const char* slow : {"--fps 1/50000", "--fps 1/2", "--fps 999/1000"}) {
        const std::string log = dir + "/log.txt";
        const int status = std::system(("ulimit -v 4000000; timeout 60 " + std::string(BREVANTIS_CAPTURE) +
                                        " --size 160x90 --to 0.1 " + slow + " --out " + dir +
                                        "/slow.mp4 >/dev/null 2>" + log).c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << slow;
        EXPECT_NE(FileBytes(log).find("below 1 frame a second"), std::string::npos) << FileBytes(log);
        EXPECT_EQ(Output("ls -A " + dir), "log.txt\n") << slow;
    }
}

TEST_F(Capturing, ClosingFadesPictureAndSoundBetween68And70Seconds) {
    ASSERT_EQ(Capture("--from 67 --to 71.5 --size 160x90 --out " + dir + "/end.mp4"), 0);
    // The show's last frame is the first one after 71 s: 71.016 s.
    EXPECT_NEAR(Probe(dir + "/end.mp4", "v:0", "duration"), (4262 - 4020) / 60.0, 1e-6);

    const std::string frames = DecodedFrames(dir + "/end.mp4");
    const size_t frameBytes = 160 * 90 * 3;
    ASSERT_EQ(frames.size(), 242 * frameBytes);
    auto meanAt = [&](double seconds) {
        const size_t frame = size_t(std::lround((seconds - 67) * 60));
        double sum = 0;
        for (size_t i = 0; i < frameBytes; ++i) sum += uint8_t(frames[frame * frameBytes + i]);
        return sum / frameBytes;
    };
    EXPECT_GT(meanAt(67.5), 5);  // the closing texts over the dark background
    EXPECT_LT(meanAt(70.1), 1);
    EXPECT_LT(meanAt(71.0), 1);

    const std::vector<float> sound = DecodedSound(dir + "/end.mp4");
    auto rmsOver = [&](double from, double to) {
        double sum = 0;
        const size_t a = size_t((from - 67) * 44100), b = size_t((to - 67) * 44100);
        for (size_t i = a; i < b && i < sound.size(); ++i) sum += sound[i] * sound[i];
        return std::sqrt(sum / double(b - a));
    };
    const double full = rmsOver(67.0, 68.0);
    EXPECT_GT(full, 0.01);
    EXPECT_LT(rmsOver(69.5, 69.9), 0.5 * rmsOver(68.0, 68.4));
    EXPECT_LT(rmsOver(70.05, 71.0), 1e-4);
}

// A signal halfway through a video: the frames drawn are finished into a
// playable file, but the run says it was interrupted and ends with
// 128 + the signal's number, as a shell reports it.
TEST_F(Capturing, InterruptedVideoIsKeptAndReportedAsInterrupted) {
    const struct {
        int signal;
        int status;
        const char* said;
        const char* options;
        const char* appears;  // where the first frames show up
    } cases[] = {{SIGTERM, 143, "interrupted by SIGTERM", "", "/.cut.mp4.video.mp4"},
                 {SIGINT, 130, "interrupted by Ctrl-C", "", "/.cut.mp4.video.mp4"},
                 {SIGTERM, 143, "interrupted by SIGTERM", " --jobs 2", "/.cut.mp4.parts/part-0.nut"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string out = dir + "/cut.mp4", log = dir + "/log.txt", printed = dir + "/out.txt";
        const std::string partial = dir + "/cut.partial.mp4";
        std::ofstream(out) << "the video of an earlier run";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string command = std::string("exec ") + BREVANTIS_CAPTURE +
                                        " --size 160x90 --from 0 --to 30" + c.options +
                                        " --out " + out + " >" + printed + " 2>" + log;
            execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
            _exit(127);
        }
        // The encoder's hidden output appears with the first frames.
        const std::string hidden = dir + c.appears;
        for (int i = 0; i < 1200 && access(hidden.c_str(), F_OK) != 0; ++i) usleep(50000);
        usleep(1500000);
        kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        std::ifstream logFile(log);
        const std::string said((std::istreambuf_iterator<char>(logFile)), {});
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("past the show's end"), std::string::npos) << said;
        EXPECT_NE(said.find(partial), std::string::npos) << said;
        const double seconds = Probe(partial, "v:0", "duration");
        EXPECT_GT(seconds, 0);
        EXPECT_LT(seconds, 29);
        std::ifstream kept(out);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the video of an earlier run")
            << "an interrupted capture leaves the target alone";
        std::remove(partial.c_str());
        EXPECT_EQ(access((dir + "/.cut.mp4.parts").c_str(), F_OK), -1) << "no parts are left";
    }
}

// The files in a directory, hidden ones included, one name a line.
std::string Listing(const std::string& dir) { return Output("ls -A " + dir); }

// A capture's whole standard error.
std::string Said(const std::string& log) { return FileBytes(log); }

// A disk that fills up: a 2 MB tmpfs under the test's directory (the tests
// run as root, as CI does), holding an earlier video and a filler, so that
// `free` bytes are left.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("ffmpeg -version >/dev/null 2>&1"), 0) << "ffmpeg is needed";
        dir = NewTestFolder("full");
        ASSERT_FALSE(dir.empty());
        full = dir + "/disk";
        ASSERT_EQ(std::system(("mkdir " + full).c_str()), 0);
        ASSERT_EQ(mount("tmpfs", full.c_str(), "tmpfs", 0, "size=2m"), 0)
            << "mounting a tmpfs needs root: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount(full.c_str());
        std::system(("rm -rf " + dir).c_str());
    }
    // Fills the disk up to `free` bytes left, in the file name.
    void LeaveFree(const std::string& name, long free) {
        const long size = 2 * 1024 * 1024 - free;
        ASSERT_EQ(std::system(("head -c " + std::to_string(size) + " /dev/urandom > " + full + "/" + name).c_str()), 0);
    }
    std::string dir, full;
    bool mounted = false;
};

// The disk fills while the video is written: the run fails with one line
// that says so, the earlier video is as it was, and nothing else is left.
TEST_F(FullDisk, VideoThatDoesNotFitFailsAndKeepsTheEarlierOne) {
    for (const char* jobs : {"", " --jobs 2"}) {
        SCOPED_TRACE(jobs);
        LeaveFree("out.mp4", 300 * 1024);
        const std::string before = Output("md5sum < " + full + "/out.mp4");
        const std::string log = dir + "/log.txt";
        const int status = std::system((std::string(BREVANTIS_CAPTURE) + " --size 640x360 --from 20 --to 20.5" +
                                        jobs + " --out " + full + "/out.mp4 >/dev/null 2>" + log).c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string said = Said(log);
        EXPECT_NE(said.find("brevantis-capture: the video could not be written to " + full +
                            "/out.mp4"), std::string::npos) << said;
        EXPECT_NE(said.find("the file there is unchanged"), std::string::npos) << said;
        EXPECT_EQ(Output("md5sum < " + full + "/out.mp4"), before);
        EXPECT_EQ(Listing(full), "out.mp4\n") << "nothing is left behind";
        EXPECT_EQ(Listing(dir), "disk\nlog.txt\n");
    }
}

// PNG writes that do not fit: the run fails naming the file, and no cut or
// empty picture is left (those that fit are whole).
TEST_F(FullDisk, PicturesThatDoNotFitFailAndLeaveNoCutFiles) {
    LeaveFree("filler", 12 * 1024);
    const struct {
        const char* options;
    } cases[] = {{"--at 20,30,40 --png "}, {"--loading "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string pngs = full + "/pngs", log = dir + "/log.txt";
        const int status = std::system((std::string(BREVANTIS_CAPTURE) + " --size 640x360 " +
                                        c.options + pngs + " >/dev/null 2>" + log).c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string said = Said(log);
        EXPECT_NE(said.find("cannot write " + pngs + "/"), std::string::npos) << said;
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
        for (const std::string& name : {std::string("at-020000.png"), std::string("loading-000.png"),
                                        std::string("at-040000.png"), std::string("loading-100.png")}) {
            const std::string path = pngs + "/" + name;
            if (access(path.c_str(), F_OK) != 0) continue;
            EXPECT_NE(Output("ffprobe -v error -show_entries stream=width -of csv=p=0 " + path), "")
                << name << " is there but cannot be read";
        }
        EXPECT_EQ(Output("ls -A " + pngs + " | grep -v '^at-\\|^loading-'"), "") << "no hidden leftovers";
        std::system(("rm -rf " + pngs).c_str());
    }
}

// Options the run cannot honour are refused before the start-up (status 2,
// as bad options are), leaving nothing behind.
TEST_F(Capturing, BadTargetsAreRefusedBeforeTheStartUp) {
    std::ofstream(dir + "/file") << "x";
    for (const std::string& bad : {"--out " + dir + "/", "--out " + dir, "--out " + dir + "/notes.txt",
                                  "--out " + dir + "/file/x.mp4", "--size 641x360 --out " + dir + "/odd.mp4",
                                  "--jobs 2 --out " + dir + "/x.txt"}) {
        EXPECT_EQ(WEXITSTATUS(Capture(bad)), 2) << bad;
    }
    EXPECT_EQ(Listing(dir), "file\n");
}

// The process ids of pid's children, one a line (pgrep), or empty.
std::string ChildrenOf(pid_t pid) { return Output("pgrep -P " + std::to_string(pid)); }

// Waits up to 20 s for pid to have `count` copies running; their ids.
std::vector<pid_t> WaitForCopies(pid_t pid, size_t count) {
    std::vector<pid_t> ids;
    for (int i = 0; i < 400 && ids.size() < count; ++i) {
        usleep(50000);
        ids.clear();
        const std::string text = Output("pgrep -P " + std::to_string(pid) + " -x brevantis-captu");
        for (size_t at = 0; at < text.size();) {
            ids.push_back(pid_t(std::atoi(text.c_str() + at)));
            at = text.find('\n', at);
            if (at != std::string::npos) ++at;
        }
    }
    return ids;
}

// A copy behind --jobs that ends any other way than done fails the run,
// named with its signal (not with its encoder's complaint about a cut
// frame), and no file is made.
TEST_F(Capturing, JobsPartEndedBySignalFailsTheRun) {
    const struct {
        int signal;
        const char* said;
    } cases[] = {{SIGTERM, "part 2 of 2 was stopped by SIGTERM"},
                 {SIGKILL, "part 2 of 2 was killed by signal 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string out = dir + "/j.mp4", log = dir + "/log.txt";
        const pid_t parent = StartCapture("--size 160x90 --from 20 --to 30 --jobs 2 --out " + out, log);
        const std::vector<pid_t> copies = WaitForCopies(parent, 2);
        ASSERT_EQ(copies.size(), 2u);
        const std::string second = dir + "/.j.mp4.parts/part-1.nut";
        for (int i = 0; i < 1200 && access(second.c_str(), F_OK) != 0; ++i) usleep(50000);
        kill(std::max(copies[0], copies[1]), c.signal);  // the second part: started last
        int status = 0;
        ASSERT_EQ(waitpid(parent, &status, 0), parent);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string said = Said(log);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("Invalid buffer size"), std::string::npos) << said;
        EXPECT_NE(access(out.c_str(), F_OK), 0);
        EXPECT_EQ(Listing(dir), "log.txt\n");
    }
}

// --jobs asks for more copies than the machine has cores: no more than one
// a core run, and the run says so.
TEST_F(Capturing, JobsAreCappedByTheMachine) {
    if (sysconf(_SC_NPROCESSORS_ONLN) >= 12) GTEST_SKIP() << "as many cores as the range has frames";
    const std::string log = dir + "/log.txt";
    const int status = std::system((std::string(BREVANTIS_CAPTURE) + " --size 160x90 --from 9 --to 9.2 --jobs 64 --out " +
                                    dir + "/c.mp4 >/dev/null 2>" + log).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string said = Said(log);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const size_t at = said.find("--jobs 64: running ");
    ASSERT_NE(at, std::string::npos) << said;
    const long copies = std::atol(said.c_str() + at + 19);
    EXPECT_GE(copies, 1);
    EXPECT_LE(copies, cores);
    EXPECT_EQ(Probe(dir + "/c.mp4", "v:0", "nb_read_frames"), 12);
}

// The copies end with their parent: at once after a SIGKILL (nothing can
// clean up then), and after two quick Ctrl-Cs the parent still removes its
// parts and writes what was drawn beside the target.
TEST_F(Capturing, JobsCopiesEndWithTheirParent) {
    const std::string out = dir + "/j.mp4", log = dir + "/log.txt";
    pid_t parent = StartCapture("--size 160x90 --from 20 --to 40 --jobs 2 --out " + out, log);
    ASSERT_EQ(WaitForCopies(parent, 2).size(), 2u);
    // The copies' own ids, to look for after the parent is gone.
    const std::string copies = ChildrenOf(parent);
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    usleep(500000);
    std::string alive;
    for (size_t at = 0; at < copies.size();) {
        const int id = std::atoi(copies.c_str() + at);
        // A copy that ended but was not reaped yet (by whatever adopted it)
        // is a zombie: state Z.
        const std::string stat = Output("cat /proc/" + std::to_string(id) + "/stat 2>/dev/null");
        const size_t close = stat.rfind(')');
        if (id > 0 && close != std::string::npos && stat.compare(close + 1, 3, " Z ") != 0)
            alive += std::to_string(id) + " ";
        at = copies.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    EXPECT_EQ(alive, "") << "copies still running 0.5 s after their parent was killed";
    std::system(("rm -rf " + dir + "/.j.mp4.parts").c_str());

    parent = StartCapture("--size 160x90 --from 20 --to 40 --jobs 2 --out " + out, log);
    ASSERT_EQ(WaitForCopies(parent, 2).size(), 2u);
    // The first part's frames appear once its start-up is over.
    const std::string first = dir + "/.j.mp4.parts/part-0.nut";
    for (int i = 0; i < 1200 && access(first.c_str(), F_OK) != 0; ++i) usleep(50000);
    usleep(1000000);
    kill(parent, SIGINT);
    usleep(100000);
    kill(parent, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(parent, &status, 0), parent);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(Listing(dir), "j.partial.mp4\nlog.txt\n") << Said(log);
}

// Moments past the show's end are refused alike, alone or after others;
// the ones before it are still written.
TEST_F(Capturing, MomentsPastTheEndAreNotDrawn) {
    const struct {
        const char* moments;
        std::vector<const char*> written, refused;
    } cases[] = {
        {"80", {}, {"at-080000.png"}},
        {"70.5,72,80", {"at-070500.png"}, {"at-072000.png", "at-080000.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moments);
        const std::string pngs = dir + "/" + std::string(c.moments).substr(0, 2);
        EXPECT_EQ(WEXITSTATUS(Capture(std::string("--size 160x90 --at ") + c.moments + " --png " + pngs)), 1);
        for (const char* name : c.written) EXPECT_EQ(access((pngs + "/" + name).c_str(), F_OK), 0) << name;
        for (const char* name : c.refused) EXPECT_NE(access((pngs + "/" + name).c_str(), F_OK), 0) << name;
    }
}

// When the encoder cannot write, nothing is left behind: not the hidden
// sound file either.
TEST_F(Capturing, FailedEncodeLeavesNoHiddenFiles) {
    // The encoder's hidden output name is taken by a directory.
    ASSERT_EQ(std::system(("mkdir " + dir + "/.x.mp4.video.mp4").c_str()), 0);
    EXPECT_EQ(WEXITSTATUS(Capture("--size 160x90 --from 9 --to 9.1 --out " + dir + "/x.mp4")), 1);
    EXPECT_NE(access((dir + "/.x.mp4.wav").c_str(), F_OK), 0);
    EXPECT_NE(access((dir + "/x.mp4").c_str(), F_OK), 0);
}

// A driver that offers only OpenGL 3.2: the start-up ends with E_FAIL's
// status (5) after the device box, which says what is needed and what the
// driver offers.
TEST_F(Capturing, OldOpenGlIsNamedInTheDeviceBox) {
    const std::string said = Output("MESA_GL_VERSION_OVERRIDE=3.2 MESA_GLSL_VERSION_OVERRIDE=150 " +
                                    std::string(BREVANTIS_CAPTURE) + " --size 160x90 --at 1 --png " +
                                    dir + " 2>&1");
    EXPECT_NE(said.find("The graphics device could not be created."), std::string::npos) << said;
    EXPECT_NE(said.find("OpenGL 3.3 is needed; the driver offers OpenGL 3.2"), std::string::npos)
        << said;
    // E_FAIL, which a process exit status keeps as 5.
    EXPECT_NE(said.find("exit code -2147467259"), std::string::npos) << said;
}

// The program's own start-up on the offscreen backend at 320x180, chosen
// in its setup dialog, with its music on the pull sink.

// The program on the offscreen session at 320x180, chosen in its setup
// dialog, with its music on the pull sink.
class FrameAtTimeWithSound : public Capturing {
protected:
    void SetUp() override {
        Capturing::SetUp();
        std::string error;
        ASSERT_TRUE(StartSession({320, 180, 1000, false, false}, &error)) << error;
    }
    void TearDown() override {
        EndSession();
        Capturing::TearDown();
    }

    // The frame at ms, its sound heard up to the sample before that moment.
    std::vector<uint8_t> FrameAt(uint32_t ms) {
        PullSoundTo(int64_t(ms) * 44100 / 1000, nullptr);
        EXPECT_TRUE(RunPassAt(ms));
        std::vector<uint8_t> pixels;
        ReadPicture(&pixels);
        return pixels;
    }
};

TEST_F(FrameAtTimeWithSound, MomentsEqualTheProgramsOwnFrames) {
    const uint32_t moments[] = {1500, 9000, 40250, 69000};
    ASSERT_EQ(Capture("--size 320x180 --at 1.5,9,40.25,69 --png " + dir), 0);
    for (const uint32_t ms : moments) {
        char name[32];
        std::snprintf(name, sizeof name, "/at-%06u.png", ms);
        std::ifstream file(dir + name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        picture::Image written;
        ASSERT_TRUE(picture::DecodeRgba(bytes.data(), bytes.size(), &written)) << name;
        ASSERT_EQ(written.width * written.height, 320u * 180u) << name;

        const std::vector<uint8_t> drawn = FrameAt(ms);
        ASSERT_EQ(drawn.size(), written.pixels.size()) << name;
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            for (int c = 0; c < 3; ++c) differing += drawn[i + c] != written.pixels[i + c];
        EXPECT_EQ(differing, 0u) << name;
    }
}

// Without ffmpeg the video's frames are written as PNG files; each is the
// program's own frame at that frame's moment, its sound pulled up to the
// frame's sample, as the video path reads its frames back one frame late.
TEST_F(FrameAtTimeWithSound, VideoFramesEqualTheProgramsOwnFrames) {
    ASSERT_EQ(Capture("--size 320x180 --from 9 --to 9.1 --out " + dir + "/v.mp4", "PATH=/nonexistent"), 0);
    for (int64_t n = 540; n < 546; ++n) {  // 9 s to 9.1 s at 60 per second
        char name[32];
        std::snprintf(name, sizeof name, "/v-frames/frame-%06lld.png", (long long)n);
        std::ifstream file(dir + name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        picture::Image written;
        ASSERT_TRUE(picture::DecodeRgba(bytes.data(), bytes.size(), &written)) << name;

        PullSoundTo(n * 44100 / 60, nullptr);
        ASSERT_TRUE(RunPassAt(uint32_t(n * 1000 / 60)));
        std::vector<uint8_t> drawn;
        ASSERT_TRUE(ReadPicture(&drawn));
        ASSERT_EQ(drawn.size(), written.pixels.size()) << name;
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            for (int c = 0; c < 3; ++c) differing += drawn[i + c] != written.pixels[i + c];
        EXPECT_EQ(differing, 0u) << name;
    }
    EXPECT_EQ(access((dir + "/v-frames/frame-000546.png").c_str(), F_OK), -1);
}

}  // namespace
