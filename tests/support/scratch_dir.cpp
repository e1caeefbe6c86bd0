/*
 * Gives each test a fresh empty folder in the system temp directory, named by process ID and a
 * process-wide atomic counter so each folder in a run gets its own name. The destructor deletes it
 * and ignores errors.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace ridgeline::testing {

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    m_dir = std::filesystem::temp_directory_path() /
            ("rl_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

}  // namespace ridgeline::testing
