// content-generator OUT_DIR [KIND...]
// Writes the generated pictures of the program's Data/ folder into OUT_DIR
// (created when missing): every kind of the table, or only the kinds named.
// Deterministic: the same build writes the same bytes. Exit status 0 when
// every picture was written, 1 otherwise.

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "picture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: content-generator OUT_DIR [KIND...]\n");
        return 1;
    }
    const std::string outDir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "content: cannot create %s\n", outDir.c_str());
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        bool known = false;
        for (int k = 0; k < content::kGeneratorCount; ++k)
            known = known || std::strcmp(argv[i], content::kGenerators[k].name) == 0;
        if (!known) {
            std::fprintf(stderr, "content: unknown kind %s\n", argv[i]);
            ok = false;
        }
    }
    for (int k = 0; k < content::kGeneratorCount; ++k) {
        const content::Generator& g = content::kGenerators[k];
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], g.name) == 0;
        if (wanted && !g.generate(outDir)) ok = false;
    }
    return ok ? 0 : 1;
}
