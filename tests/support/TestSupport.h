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

} // namespace zg::test
