// Running the capture tool and reading what it leaves, for the capture tests.
#pragma once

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

// A file's whole contents; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
