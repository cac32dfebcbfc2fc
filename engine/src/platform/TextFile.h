#pragma once
// TextFile reads a whole file of the assets folder (a scene, a prefab, a
// material, the project settings) and, when it cannot, says why in a few plain
// words that follow the file's path in a message: "is a folder, not a file",
// "no permission to read it". It never throws and never blocks on something
// that is not a plain file (a named pipe, a device).

#include <string>

namespace zg::detail {

class TextFile {
public:
    enum class Status { Read, Missing, Failed };
    // The largest file read; anything larger is not one of ours.
    static constexpr size_t MaxBytes = 256u << 20;

    // Missing: nothing is at path (reason says so too); Failed: see reason.
    static Status Read(const std::string& path, std::string& text, std::string& reason);
    // What an errno from opening or reading a file means, in those words.
    static std::string Reason(int err);
};

} // namespace zg::detail
