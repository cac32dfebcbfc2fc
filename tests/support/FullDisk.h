#pragma once
// FullDisk is a disk that can run out of space, for the store's tests: while it
// lives, every SQLite connection opened in the process goes through a file layer
// over the real one, and while it is full every write to a file fails as it fails
// on a full disk (SQLITE_FULL); reads, locks and the shared memory go on.
// It needs neither root nor a real full disk, and production code has no hook for
// it: the layer is SQLite's own extension point. One at a time; open the store
// after making it, close the store before it goes.

namespace zg::test {

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Fill();
    void Free();
    // Writes refused since the disk was made.
    int Refused() const;
};

} // namespace zg::test
