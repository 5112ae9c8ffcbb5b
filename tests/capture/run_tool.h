// Running the capture tool and reading what it leaves, for the capture tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The standard output of a shell command, as bytes.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Runs the tool, quietly, and gives std::system's status (0 when it ended
// with 0); environment: assignments put before the command.
inline int Capture(const std::string& arguments, const std::string& environment = "") {
    return std::system((environment + " " + BREVANTIS_CAPTURE + " " + arguments + " >/dev/null 2>&1").c_str());
}

// Runs the tool in the background with a process id to signal; its
// standard error goes to log.
inline pid_t StartCapture(const std::string& arguments, const std::string& log) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string command = std::string("exec ") + BREVANTIS_CAPTURE + " " + arguments +
                                    " >/dev/null 2>" + log;
        execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
        _exit(127);
    }
    return child;
}

// A file's whole contents; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A fresh folder under the test's temporary folder, named PREFIX-XXXXXX;
// empty when none can be made.
inline std::string NewTestFolder(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Tests that run the tool into a folder of their own, removed after them.
class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("ffmpeg -version >/dev/null 2>&1"), 0) << "ffmpeg is needed";
        dir = NewTestFolder("capture");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    std::string dir;
};
