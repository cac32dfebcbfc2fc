#pragma once
// WindowPlace is where the desktop window was and how large, remembered from
// one start to the next in a small file of the data dir, "window.json":
//   {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false}
// Size and position are the window's own, in screen points, as it was last
// outside fullscreen, so leaving fullscreen after a start finds it again. A
// file that is not such an object (or one whose sides are outside 16 .. 8192,
// or whose corner is absurdly far off) is not used, with the reason.

#include <string>
#include <string_view>

namespace zg {

struct WindowPlace {
    static constexpr const char* FileName = "window.json";
    static constexpr int MinSide = 16, MaxSide = 8192;

    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;

    bool operator==(const WindowPlace&) const = default;

    // False with the reason when text is not a place.
    static bool Parse(std::string_view text, WindowPlace& place, std::string& why);
    std::string ToJson() const;

    // The place remembered in folder. False with why empty when there is none
    // yet, with the reason when the file is bad.
    static bool Read(const std::string& folder, WindowPlace& place, std::string& why);
    bool Write(const std::string& folder, std::string& error) const;
};

} // namespace zg
