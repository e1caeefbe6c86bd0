#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the test ends.

#include <filesystem>
#include <string>

namespace ridgeline::testing {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Root() const { return m_dir; }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The folder with a trailing slash, as the core takes data roots.
    std::string Folder() const { return m_dir.string() + "/"; }

private:
    std::filesystem::path m_dir;
};

}  // namespace ridgeline::testing
