// The remembered place of the desktop window: what its file may hold.

#include "backends/sdl/WindowPlace.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zg {
namespace {

TEST(WindowPlaceTest, AFileThatIsNotAPlaceIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* why; // null: a place
    };
    // The first row must stay a valid place, as it is parsed again after the loop. The second
    // takes both ends of the size range, 16 and 8192, and leaves out fullscreen, which is
    // optional.
    const Case cases[] = {
        {R"({"x": -40, "y": 30, "width": 540, "height": 960, "fullscreen": true})", nullptr},
        {R"({"x": 0, "y": 0, "width": 16, "height": 8192})", nullptr},
        {"", "not a JSON object"},
        {R"({"x": 0, "y": 0, "width": 540)", "not a JSON object"},
        {"[1, 2, 3, 4]", "not a JSON object"},
        {R"({"y": 0, "width": 540, "height": 960})", "\"x\" is not a whole number"},
        {R"({"x": 1.5, "y": 0, "width": 540, "height": 960})", "\"x\" is not a whole number"},
        {R"({"x": 0, "y": 0, "width": "540", "height": 960})", "\"width\" is not a whole number"},
        {R"({"x": 0, "y": 0, "width": 15, "height": 960})", "\"width\" is 15, outside 16 .. 8192"},
        {R"({"x": 0, "y": 0, "width": 540, "height": 99999999999})", "\"height\" is 99999999999, outside"},
        {R"({"x": 9000000, "y": 0, "width": 540, "height": 960})", "\"x\" is 9000000, outside"},
        {R"({"x": 0, "y": 0, "width": 540, "height": 960, "fullscreen": 1})", "\"fullscreen\" is not true"},
    };
    for (const Case& c : cases) {
        WindowPlace place;
        std::string why;
        EXPECT_EQ(WindowPlace::Parse(c.text, place, why), c.why == nullptr) << c.text;
        // Only refused rows have a reason to compare, and it need only begin with the given text,
        // so the limits after "outside" are not all pinned.
        if (c.why) {
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.text << ": " << why;
        }
    }
    WindowPlace place;
    std::string why;
    ASSERT_TRUE(WindowPlace::Parse(cases[0].text, place, why));
    // The negative x must survive, since a place may lie left of the origin.
    EXPECT_EQ(place, (WindowPlace{-40, 30, 540, 960, true}));
}

TEST(WindowPlaceTest, WhatIsWrittenIsReadBackAndNoFileIsNoComplaint) {
    test::TempDir dir;
    WindowPlace place;
    std::string why;
    // Read returns false both for no file and for a bad one; an empty reason is what tells the
    // first from the second.
    EXPECT_FALSE(WindowPlace::Read(dir.Path(), place, why));
    EXPECT_EQ(why, "") << "nothing remembered yet is no fault";
    const WindowPlace written{120, 80, 600, 1000, false};
    ASSERT_TRUE(written.Write(dir.Path(), why)) << why;
    ASSERT_TRUE(WindowPlace::Read(dir.Path(), place, why)) << why;
    EXPECT_EQ(place, written);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Read opens it. It replaces the good place with an object cut short.
    std::ofstream(dir.Path() + "/window.json") << "{\"x\": 1";
    EXPECT_FALSE(WindowPlace::Read(dir.Path(), place, why));
    EXPECT_NE(why.find("window.json: not a JSON object"), std::string::npos) << why;
}

} // namespace
} // namespace zg
