/*
 * Gives each test files of its own: a temporary directory that goes with its object, and on top of
 * it a preferences store or an assets folder.
 */
#include "support/TestSupport.h"

#include "engine/PlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zg::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zguard-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it can change.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

ScopedStore::ScopedStore() {
    if (!PlayerPrefs::Open(_dir.Path())) throw std::runtime_error("cannot open store in " + _dir.Path());
}

ScopedStore::~ScopedStore() {
    // Runs before the member _dir is destroyed, so the store is closed before its directory is
    // removed.
    PlayerPrefs::Close();
}

std::string AssetsDir() {
    return ZG_ASSETS_DIR;
}

TestAssets::TestAssets() {
    std::filesystem::copy_file(std::filesystem::path(AssetsDir()) / "project.json",
                               std::filesystem::path(_dir.Path()) / "project.json");
}

void TestAssets::Write(const std::string& path, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(_dir.Path()) / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

} // namespace zg::test
