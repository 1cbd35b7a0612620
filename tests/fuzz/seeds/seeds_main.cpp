// make_fuzz_seeds DIR [TARGET]: writes the registered seed corpora below DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "tests/fuzz/seeds/seeds.h"

namespace {
// Gathers the makers that seed files register during static set-up, then main runs them and writes
// each seed to its own file. The map is a function-local static, built on first use, so
// registration works whichever source file is initialised first. Being a multimap, it lets several
// makers share one target and folder.
std::multimap<std::string, fuzzseeds::Maker>& makers() {
    static std::multimap<std::string, fuzzseeds::Maker> m;
    return m;
}
}  // namespace

bool fuzzseeds::add(const char* target, Maker make) {
    makers().emplace(target, make);
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR [TARGET]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int written = 0;
    for (const auto& [target, make] : makers()) {
        if (argc > 2 && target != argv[2]) continue;
        std::vector<fuzzseeds::Seed> seeds;
        make(seeds);
        const fs::path dir = fs::path(argv[1]) / ("fuzz_" + target);
        // With an error code this call does not throw; a folder that could not be made surfaces as
        // a failed fopen below.
        std::error_code ec;
        fs::create_directories(dir, ec);
        for (const fuzzseeds::Seed& s : seeds) {
            const fs::path file = dir / s.name;
            FILE* f = std::fopen(file.c_str(), "wb");
            if (!f || (!s.bytes.empty() && std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size())) {
                std::fprintf(stderr, "make_fuzz_seeds: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
                if (f) std::fclose(f);
                return 1;
            }
            std::fclose(f);
            ++written;
        }
    }
    std::printf("make_fuzz_seeds: %d seed files\n", written);
    return 0;
}
