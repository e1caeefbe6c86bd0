// Replays the seeds of one fuzz target through its LLVMFuzzerTestOneInput, in the ordinary
// sanitizer build: replay TARGET FOLDER... Fails when a folder is missing or empty, when a seed
// is no valid input of the target (the fuzzer would start below the reader's first checks), or
// (through the sanitizers and the target's own checks) when a valid file crashes the reader.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "seed_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER...\n", argv[0]);
        return 2;
    }
    const std::string target = argv[1];
    int failures = 0;
    for (int a = 2; a < argc; ++a) {
        std::error_code ec;
        std::vector<std::filesystem::path> seeds;
        for (const auto& entry : std::filesystem::directory_iterator(argv[a], ec))
            if (entry.is_regular_file()) seeds.push_back(entry.path());
        std::sort(seeds.begin(), seeds.end());
        if (ec || seeds.empty()) {
            std::fprintf(stderr, "%s: no seeds\n", argv[a]);
            ++failures;
            continue;
        }
        for (const auto& path : seeds) {
            const std::vector<std::uint8_t> bytes = ReadFile(path);
            if (const std::string problem = ridgeline::fuzzing::SeedProblem(target, bytes); !problem.empty()) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
                ++failures;
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            std::printf("%s: %zu bytes replayed\n", path.filename().c_str(), bytes.size());
        }
    }
    return failures == 0 ? 0 : 1;
}
