#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace zg;
using namespace zg::test;

namespace {

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StoreTest, ValuesSurviveReopeningAndAbsentKeysGiveTheirDefault) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 1);
    PlayerPrefs::SetInt("Level", 5);
    PlayerPrefs::SetInt("0Coin", 2147483647);
    PlayerPrefs::SetInt("Neg", -2147483647 - 1);
    PlayerPrefs::SetInt("Level", 6);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("Neg"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::All().size(), 3u);
    PlayerPrefs::Close();
}

TEST(StoreTest, AWriteSurvivesAProcessThatDiesRightAfterIt) {
    TempDir dir;
    PlayerPrefs::Close();
    pid_t pid = fork();
    if (pid == 0) {
        // The child writes and dies without closing anything, as a killed game would.
        bool ok = PlayerPrefs::Open(dir.Path());
        PlayerPrefs::SetInt("ItemLock0", 1);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLock0"), 1);
    PlayerPrefs::Close();
}

TEST(StoreTest, AnUnreadableFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string path = (std::filesystem::path(dir.Path()) / "prefs.sqlite3").string();
    std::ofstream(path) << "this is not a database, but someone's data all the same";
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin", 7), 7);
    PlayerPrefs::SetInt("0Coin", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 3);
    PlayerPrefs::Close();

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    std::vector<std::string> files = FilesIn(dir.Path());
    auto aside = std::find_if(files.begin(), files.end(),
                              [](const std::string& f) { return f.rfind("prefs.sqlite3.unreadable-", 0) == 0; });
    ASSERT_NE(aside, files.end());
    std::ifstream kept(std::filesystem::path(dir.Path()) / *aside);
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "this is not a database, but someone's data all the same") << "nothing is overwritten";
}

TEST(StoreTest, WithoutAStoreReadsGiveDefaultsAndWritesAreReported) {
    PlayerPrefs::Close();
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 1);
    PlayerPrefs::SetInt("Level", 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no store is open; Level = 2 is not saved"), 1);
}

TEST(StoreTest, DataDirFollowsTheGivenDirThenXdgThenHome) {
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(ResolveDataDir("/given"), "/given");
    EXPECT_EQ(ResolveDataDir(""), "/x/data/zguard");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ResolveDataDir(""), "/home/p/.local/share/zguard");
}

} // namespace
