/*
 * Keeps a window's position, size and fullscreen state as one line of JSON in a folder. Read
 * checks the file and hands its text to Parse, which checks each number through Whole; Write
 * passes the text of ToJson to SafeFile. Parse fills a local copy first, so a refused text leaves
 * the caller's place as it was.
 */
#include "backends/sdl/WindowPlace.h"

#include "engine/internal/SafeFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zg {
namespace {

// Farther than any desktop of screens reaches: a corner beyond is a broken file.
constexpr int kFarthest = 1 << 16;
// The file is a line; anything much longer is not it.
constexpr std::uintmax_t kLargestFile = 4096;

bool Whole(const nlohmann::json& o, const char* key, int lo, int hi, int& out, std::string& why) {
    const auto it = o.find(key);
    // A number written with a fraction, such as 100.0, is refused too, since the parser holds it
    // as floating point.
    if (it == o.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // Compared in 64 bits, so that 4294967396 is refused and not cut down to 100 by a cast to a
    // 32-bit int.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) +
              " .. " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

bool WindowPlace::Parse(std::string_view text, WindowPlace& place, std::string& why) {
    // With exceptions turned off, malformed text gives a discarded value. That is no object
    // either, so the one test below covers both cases.
    const nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
    if (!o.is_object()) {
        why = "not a JSON object";
        return false;
    }
    WindowPlace p;
    if (!Whole(o, "x", -kFarthest, kFarthest, p.x, why) || !Whole(o, "y", -kFarthest, kFarthest, p.y, why) ||
        !Whole(o, "width", MinSide, MaxSide, p.width, why) ||
        !Whole(o, "height", MinSide, MaxSide, p.height, why))
        return false;
    // This key may be missing, and the default then stays; a value of another type is still an
    // error.
    const auto full = o.find("fullscreen");
    if (full != o.end()) {
        if (!full->is_boolean()) {
            why = "\"fullscreen\" is not true or false";
            return false;
        }
        p.fullscreen = full->get<bool>();
    }
    place = p;
    return true;
}

std::string WindowPlace::ToJson() const {
    const nlohmann::json o = {
        {"x", x}, {"y", y}, {"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    return o.dump() + "\n";
}

bool WindowPlace::Read(const std::string& folder, WindowPlace& place, std::string& why) {
    // Cleared first, so that false with an empty why tells the caller there was no file to read,
    // as opposed to a broken one.
    why.clear();
    namespace fs = std::filesystem;
    const fs::path path = fs::path(folder) / FileName;
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;
    const std::string name = path.string();
    // The type is tested before the size and before opening, so a folder or a pipe is turned away
    // unread. On an error file_size returns the largest value, which fails the limit as well.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kLargestFile || ec) {
        why = name + ": not a small regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that did not open. An empty one gets past this and is refused by Parse as no
    // JSON object.
    if (!in) {
        why = name + ": cannot be read";
        return false;
    }
    if (!Parse(text.str(), place, why)) {
        why = name + ": " + why;
        return false;
    }
    return true;
}

bool WindowPlace::Write(const std::string& folder, std::string& error) const {
    return detail::SafeFile::WriteInFolder(folder, FileName, ToJson(), 0644, error);
}

} // namespace zg
