/*
 * Logs through Debug while a LogCapture is in scope, then checks the text and level of each
 * captured line. Placeholders are filled by position, and a format with too few arguments is kept
 * whole.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace zg;

namespace {

TEST(LogTest, PositionalFormatsBooleansAndLevels) {
    LogCapture log;
    Debug::Log("Skip Count {0} {1}", 3, true);
    // Both spaces between the placeholders survive, and 410.f is written as 410 without a
    // fraction.
    Debug::LogWarning("GetGameRewardCoin {0}  {1}", false, 410.f);
    Debug::LogError("{1}-{0}", "a", std::string("b"));
    Debug::LogError("");
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].text, "Skip Count 3 True");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[1].text, "GetGameRewardCoin False  410");
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[2].text, "b-a");
    EXPECT_EQ(log.Lines()[3].text, "");
    EXPECT_EQ(log.Lines()[3].level, LogLevel::Error);
}

TEST(LogTest, AFormatThatDoesNotFitItsArgumentsIsLoggedAsWritten) {
    LogCapture log;
    // The one argument would fit {0}, yet nothing is replaced when {1} has none.
    Debug::Log("needs two {0} {1}", 1);
    Debug::Log("没有找到音乐文件sounds/{0}", "boom");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "needs two {0} {1}");
    EXPECT_EQ(log.Lines()[1].text, "没有找到音乐文件sounds/boom");
}

} // namespace
