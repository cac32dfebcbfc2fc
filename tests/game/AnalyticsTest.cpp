// Analytics starts once per process, whichever scene carries it and however
// often that scene is loaded.

#include "AdsFixture.h"

#include "game/Analytics/UMeng.h"

#include <filesystem>
#include <fstream>

namespace zg::test {
namespace {

// Two components in the scene and four loads, one by Start and three in the loop, give eight
// chances to initialise, yet one log line and one record may result.
TEST_F(AdsTest, AnalyticsStartsOnceAcrossThreeLoadsAndRecordsOneLine) {
    TempDir data;
    // Set before Start, so the record lands in the temporary folder.
    sdk::Simulation::SetDataDir(data.Path());
    assets.Write("scenes/Guard.json", R"({"objects": [{"name": "UMeng", "components": [{"type": "UMeng"}]},
                                          {"name": "Second", "components": [{"type": "UMeng"}]}]})");
    Start("Guard");
    for (int load = 0; load < 3; ++load) {
        engine->RequestSceneLoad("Guard");
        Run(1);
    }
    EXPECT_TRUE(UMeng::IsInit);
    EXPECT_EQ(log.Count(LogLevel::Info, "UMeng"), 1);
    std::ifstream in(std::filesystem::path(data.Path()) / "analytics.jsonl");
    std::string line, more;
    ASSERT_TRUE(std::getline(in, line));
    // A second successful read would mean a second record, whose text is then printed.
    EXPECT_FALSE(std::getline(in, more)) << more;
    EXPECT_EQ(line, R"({"time":"2024-01-01 00:00:00","key":")" + UMeng::AppKey + R"(","channel":"Google"})");
}

} // namespace
} // namespace zg::test
