#pragma once
// Helpers shared by the test programs: a private data dir per test and a store
// opened in it.

#include <string>

namespace zg::test {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// A store opened in its own temp dir for the lifetime of the object.
class ScopedStore {
public:
    ScopedStore();
    ~ScopedStore();
    const std::string& Dir() const { return _dir.Path(); }

private:
    TempDir _dir;
};

std::string AssetsDir();

// An assets folder of the test's own: the real project settings plus the files
// the test writes.
class TestAssets {
public:
    TestAssets();
    const std::string& Dir() const { return _dir.Path(); }
    // path relative to the folder, e.g. "scenes/Main.json"
    void Write(const std::string& path, const std::string& text) const;

private:
    TempDir _dir;
};

} // namespace zg::test
