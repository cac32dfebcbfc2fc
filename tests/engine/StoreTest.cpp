/*
 * Tests the store of saved progress, which keeps a copy in memory over an SQLite file. A write
 * changes the copy at once and is committed to the file straight away or, inside transactions,
 * when the outermost one ends. A second connection looks at the file itself, which tells what was
 * saved from what the game merely reads back. Many tests bring on a failure, such as a full disk,
 * a lock, a removed file or a killed process, then check the messages and the values that remain.
 * The store is shared by the whole process, so tests that open it by hand also close it.
 */
#include "backends/headless/HeadlessBackend.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "support/FullDisk.h"
#include "support/OtherConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zg;
using namespace zg::test;

namespace {

// Sorted because a directory iterator promises no order, and two listings of a folder must compare
// equal when nothing in it changed.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the path from the folder alone, so it also serves while no store is open.
std::string StoreFile(const TempDir& dir) {
    return (std::filesystem::path(dir.Path()) / "prefs.sqlite3").string();
}

// Tells whether an earlier store was put aside as unreadable. rfind with position 0 matches only
// at the start of the name, so whatever follows the prefix does not matter.
bool SetAside(const TempDir& dir) {
    for (const std::string& f : FilesIn(dir.Path()))
        if (f.rfind("prefs.sqlite3.unreadable", 0) == 0) return true;
    return false;
}

// Permission bits do not stop root.
bool Root() {
    return geteuid() == 0;
}

// A trace that kills its process the moment a line naming key is flushed to it:
// the kill lands after the store said a commit was coming, before it is made.
class DieAtTrace : public std::stringbuf {
public:
    explicit DieAtTrace(std::string key) : _key(std::move(key)) {}

private:
    // Runs at each flush of the stream. The buffer is never emptied, so str() is everything traced
    // so far and _key must not occur in an earlier line. _exit skips destructors and exit
    // handlers, so nothing is closed or committed on the way out.
    int sync() override {
        if (str().find(_key) != std::string::npos) _exit(0);
        return 0;
    }
    std::string _key;
};

TEST(StoreTest, ValuesSurviveReopeningAndAbsentKeysGiveTheirDefault) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 1);
    PlayerPrefs::SetInt("Level", 5);
    PlayerPrefs::SetInt("0Coin", 2147483647);
    // Together with 0Coin above this covers both ends of the 32-bit range, which must come back
    // unchanged.
    PlayerPrefs::SetInt("Neg", -2147483647 - 1);
    // The second write to Level replaces the first: four writes leave three keys, and the later
    // value is the one read after reopening.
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
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process.
    PlayerPrefs::Close();
    pid_t pid = fork();
    if (pid == 0) {
        // The child writes and dies without closing anything, as a killed game would.
        bool ok = PlayerPrefs::Open(dir.Path());
        PlayerPrefs::SetInt("ItemLock0", 1);
        // The exit code is the child's only way to report, since an expectation that failed there
        // would not reach the parent. _exit leaves the store unclosed, so the value survives only
        // if SetInt had already committed it.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLock0"), 1);
    PlayerPrefs::Close();
}

TEST(StoreTest, ATransactionIsCommittedOnceAtItsOutermostEndAndTracedAsOneLine) {
    ScopedStore store;
    std::ostringstream trace;
    // The store is given a pointer to this local stream, so tracing has to be switched off again
    // before the stream goes.
    PlayerPrefs::TraceWrites(&trace);
    OtherConnection file(PlayerPrefs::Path());
    {
        PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt("0Coin", 100);
        {
            PlayerPrefs::Transaction inner;
            PlayerPrefs::SetInt("ItemLock1", 1);
        }
        EXPECT_EQ(PlayerPrefs::GetInt("ItemLock1"), 1) << "the game reads its writes at once";
        EXPECT_EQ(file.Get("ItemLock1"), std::nullopt) << "the file gets them at the outermost end";
        // 0Coin is set twice in one transaction. Only its last value, 90, is committed and traced;
        // the 100 never reaches the file.
        PlayerPrefs::SetInt("0Coin", 90);
    }
    EXPECT_EQ(file.Get("0Coin"), 90);
    EXPECT_EQ(file.Get("ItemLock1"), 1);
    // Outside a transaction a write is a commit of its own, with its own trace line. The empty
    // transaction after it adds none.
    PlayerPrefs::SetInt("Level", 2);
    { PlayerPrefs::Transaction nothing; }
    PlayerPrefs::TraceWrites(nullptr);
    EXPECT_EQ(trace.str(), "store 0Coin 90 ItemLock1 1\nstore Level 2\n");
}

TEST(StoreTest, AProcessKilledAsATransactionCommitsKeepsNoneOfIt) {
    TempDir dir;
    PlayerPrefs::Close();
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = PlayerPrefs::Open(dir.Path());
        // Committed before tracing starts, so this is the state that has to be found again after
        // the kill.
        PlayerPrefs::SetInt("0Coin", 500);
        // ItemLock1 is written only inside the transaction, so the process dies at that commit's
        // trace line and no earlier.
        DieAtTrace dies("ItemLock1");
        std::ostream trace(&dies);
        PlayerPrefs::TraceWrites(&trace);
        {
            PlayerPrefs::Transaction purchase;
            PlayerPrefs::SetInt("0Coin", 100);
            PlayerPrefs::SetInt("ItemLock1", 1);
        }
        // Reached only if the trace did not end the process. Both codes differ from 0, so the
        // parent's check fails either way.
        _exit(ok ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed at the trace";
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    // Coins and item must stand or fall together: 100 here would mean coins spent with no item to
    // show for them.
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("ItemLock1"));
    PlayerPrefs::Close();
}

TEST(StoreTest, WhatAFullDiskKeptFromBeingSavedIsAllSavedByTheNextCommitThatSucceeds) {
    FullDisk disk;
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    const std::string path = PlayerPrefs::Path();
    PlayerPrefs::SetInt("0Coin", 500);
    PlayerPrefs::SetInt("Level", 3);
    // Opened while there is still room, so that the file can be read later, when the disk is full.
    OtherConnection file(path);

    disk.Fill();
    LogCapture log;
    {
        PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt("0Coin", 100);
        PlayerPrefs::SetInt("ItemLock1", 1);
    }
    // The transaction above has already failed, so this write tries again with everything unsaved.
    // That is why the second message lists three values where the first lists two.
    PlayerPrefs::SetInt("Level", 4);
    const std::string cause = "the disk is full; free some space";
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot save 0Coin = 100, ItemLock1 = 1 in " + path + ": " + cause),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "cannot save 0Coin = 100, ItemLock1 = 1, Level = 4 in " + path + ": " + cause),
              1);
    // The file still holds the last good commit: the old 500, and no item.
    EXPECT_EQ(file.Get("0Coin"), 500);
    EXPECT_EQ(file.Get("ItemLock1"), std::nullopt);

    // Another program's commit reloads the copy, over which the unsaved values stay.
    disk.Free();
    // Space is freed only for the other program's insert and taken away again, so the game's own
    // values are still unsaved when it reloads.
    ASSERT_TRUE(file.Exec("INSERT INTO prefs VALUES('Other', 7)")) << file.Error();
    disk.Fill();
    // Longer than the 10 ms the store leaves between two looks at the file; a Refresh made sooner
    // could pass without looking.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PlayerPrefs::Refresh();
    EXPECT_EQ(PlayerPrefs::GetInt("Other"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 100) << "coins spent stay spent";
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLock1"), 1);

    disk.Free();
    // A write to an unrelated key is enough: its commit carries along all that had failed before.
    PlayerPrefs::SetInt("ZombiesCount", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "store " + path + ": progress is being saved again"));
    for (const auto& [key, value] :
         {std::pair{"0Coin", 100}, {"ItemLock1", 1}, {"Level", 4}, {"ZombiesCount", 2}, {"Other", 7}})
        EXPECT_EQ(file.Get(key), value) << key;

    // Closing makes a last try.
    disk.Fill();
    // This write fails and no other follows once there is room again, so only Close can have put
    // the 5 in the file.
    PlayerPrefs::SetInt("Level", 5);
    disk.Free();
    PlayerPrefs::Close();
    EXPECT_EQ(file.Get("Level"), 5);
    // Shows that writes really were refused; otherwise the test could pass without the disk ever
    // having been full.
    EXPECT_GT(disk.Refused(), 0);
}

TEST(StoreTest, AWriteTrySetIntReportsRefusedLeavesNothingBehind) {
    FullDisk disk;
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    PlayerPrefs::SetInt("Level", 5);
    disk.Fill();
    std::string error;
    // Unlike SetInt, which keeps a value it could not save for the next commit, TrySetInt puts the
    // old value back and returns the reason in error.
    EXPECT_FALSE(PlayerPrefs::TrySetInt("Level", 6, error));
    EXPECT_EQ(error,
              "cannot save Level = 6 in " + PlayerPrefs::Path() + ": the disk is full; free some space");
    // This key did not exist, so undoing the write means that it is absent again, not that it
    // holds 0.
    EXPECT_FALSE(PlayerPrefs::TrySetInt("New", 1, error));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    EXPECT_EQ(PlayerPrefs::Find("Level")->integer, 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("New"));

    disk.Free();
    // A commit that succeeds would take along anything still waiting. Writing another key and
    // reopening shows that neither refused value was left in the queue.
    PlayerPrefs::SetInt("0Coin", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("New"));
    PlayerPrefs::Close();
}

TEST(StoreTest, AStoreFileRemovedOrReplacedWhileTheGameRunsIsNoticedAtTheNextWrite) {
    // SQLite can keep a -wal and a -shm file beside the store. The loop covers a store file that
    // vanishes alone and one that vanishes with them.
    for (bool journalsToo : {false, true}) {
        SCOPED_TRACE(journalsToo ? "with its journal files" : "the store file alone");
        ScopedStore store;
        const std::string path = PlayerPrefs::Path();
        PlayerPrefs::SetInt("0Coin", 500);
        PlayerPrefs::SetInt("ItemLock1", 1);
        LogCapture log;
        // On POSIX systems an open file stays usable after its name is removed. Writes would go on
        // succeeding into a file that nobody can open again, unless the store checks the path.
        std::filesystem::remove(path);
        if (journalsToo)
            for (const char* suffix : {"-wal", "-shm"})
                std::filesystem::remove(path + suffix);

        PlayerPrefs::SetInt("0Coin", 541);
        // By this second write the file has been made again, so no further warning may come: the
        // log ends with one line for both writes.
        PlayerPrefs::SetInt("0Coin", 582);
        OtherConnection remade(path);
        EXPECT_EQ(remade.Get("0Coin"), 582);
        EXPECT_EQ(remade.Get("ItemLock1"), 1) << "the whole state, not only the write";
        EXPECT_EQ(
            log.Count(LogLevel::Warning, "store " + path +
                                             " was removed while the game ran; making it again with the "
                                             "game's progress"),
            1);
        EXPECT_EQ(log.Lines().size(), 1u);
    }

    // Another store moved over it is taken up, as another program's commit is.
    ScopedStore store;
    const std::string path = PlayerPrefs::Path();
    PlayerPrefs::SetInt("0Coin", 500);
    const std::string other = path + ".restored";
    // The temporary connection closes at the end of this statement, so the new file is finished
    // before it is moved into place.
    ASSERT_TRUE(OtherConnection(other).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER "
                                            "NOT NULL); INSERT INTO prefs VALUES('Level', 9)"));
    // The path exists before and after the move, so checking that the file is there would not
    // notice the change.
    std::filesystem::rename(other, path);
    LogCapture log;
    // This write is the one that finds the new file. It must keep that file's rows and add its own
    // to them.
    PlayerPrefs::SetInt("ZombiesCount", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
    // 0Coin was saved in the old file only. A replaced file wins over the copy, whereas a removed
    // one is rebuilt from it.
    EXPECT_FALSE(PlayerPrefs::HasKey("0Coin"));
    OtherConnection file(path);
    EXPECT_EQ(file.Get("Level"), 9);
    EXPECT_EQ(file.Get("ZombiesCount"), 3);
    EXPECT_EQ(file.Get("0Coin"), std::nullopt);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "store " + path + " was replaced while the game ran; going on from the new file"));
}

TEST(StoreTest, AnUnreadableFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string path = (std::filesystem::path(dir.Path()) / "prefs.sqlite3").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Open
    // looks at it.
    std::ofstream(path) << "this is not a database, but someone's data all the same";
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin", 7), 7);
    PlayerPrefs::SetInt("0Coin", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 3);
    PlayerPrefs::Close();

    // Putting the file aside is reported once, as an error that names the path; the fresh store's
    // reads and writes add nothing to the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    std::vector<std::string> files = FilesIn(dir.Path());
    // The name goes on after the hyphen with a part the test does not fix, so the file is looked
    // for by its prefix.
    auto aside = std::find_if(files.begin(), files.end(), [](const std::string& f) {
        return f.rfind("prefs.sqlite3.unreadable-", 0) == 0;
    });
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
    // With no store open the value is not even kept in memory, unlike a write that an open store
    // failed to save.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no store is open; Level = 2 is not saved"), 1);
}

TEST(StoreTest, DataDirFollowsTheGivenDirThenXdgThenHome) {
    // The last argument, 1, overwrites a value that is already set. Each step below builds on the
    // environment the one before it left.
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(DataDir::Resolve("/given"), "/given");
    EXPECT_EQ(DataDir::Resolve(""), "/x/data/zguard");
    unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the folder is .local/share under HOME, followed by the same last part
    // as before.
    EXPECT_EQ(DataDir::Resolve(""), "/home/p/.local/share/zguard");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(DataDir::Resolve(""), "/home/p/.local/share/zguard") << "XDG paths must be absolute";
    unsetenv("HOME");
    EXPECT_EQ(DataDir::Resolve(""), "") << "no guess at a folder nobody named";
}

TEST(StoreTest, OpenFailuresOtherThanDamageNameThePathAndRenameNothing) {
    struct Case {
        const char* name;
        const char* dataDir; // under the test's folder
        const char* folder;  // made there first
        const char* file;    // written there first
        // A part of the expected error, in which {} stands for the data dir's full path.
        const char* message;
    } cases[] = {
        {"a file where the data dir should be", "d", nullptr, "d", "data dir {} is a file, not a folder"},
        {"a file where a parent should be", "f/d", nullptr, "f", "cannot create data dir {}: "},
        {"a folder where the store should be", "d", "d/prefs.sqlite3", nullptr,
         "store file {}/prefs.sqlite3 is a folder"},
        {"a folder where its journal should be", "d", "d/prefs.sqlite3-wal", "d/prefs.sqlite3",
         "-wal is a folder"},
    };
    for (const Case& c : cases) {
        TempDir base;
        std::filesystem::path root(base.Path());
        // Folders come first because in the journal case making d/prefs.sqlite3-wal also makes d,
        // into which the store file is then written.
        if (c.folder) std::filesystem::create_directories(root / c.folder);
        if (c.file) std::ofstream(root / c.file) << "";
        std::vector<std::string> before = FilesIn(base.Path());
        std::string dir = (root / c.dataDir).string();
        std::string error;
        EXPECT_FALSE(PlayerPrefs::Open(dir, error)) << c.name;
        std::string message = c.message;
        // The journal case has no {} in its message, so its text is used as it stands.
        if (size_t at = message.find("{}"); at != std::string::npos) message.replace(at, 2, dir);
        // Only a part is looked for, because some messages go on, for instance with a reason after
        // the colon.
        EXPECT_NE(error.find(message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(FilesIn(base.Path()), before) << c.name;
    }
}

TEST(StoreTest, ALockedStoreIsWaitedForThenReportedAndNeverSetAside) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    PlayerPrefs::SetInt("Level", 5);
    PlayerPrefs::Close();

    // Held by pointer so that the thread below can close the connection while the main thread is
    // still waiting in Open.
    auto other = std::make_unique<OtherConnection>(StoreFile(dir));
    // In exclusive locking mode SQLite keeps other connections out even from reading, so Open
    // itself fails. The 6 is not committed yet.
    ASSERT_TRUE(other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                            "UPDATE prefs SET value = 6 WHERE key = 'Level'"))
        << other->Error();
    std::string error;
    EXPECT_FALSE(PlayerPrefs::Open(dir.Path(), error));
    EXPECT_EQ(error,
              "cannot open store " + StoreFile(dir) +
                  ": another program has kept the store locked for more than 3 s; close it and try again");
    // A locked file is not a damaged one. Moving it away would take it from under the program that
    // is using it.
    EXPECT_FALSE(SetAside(dir));

    // A lock let go within the wait is simply waited for.
    std::thread letGo([&] {
        // 300 ms is well inside the 3 s that the store waits, so the Open on the main thread
        // should outlast the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->Exec("COMMIT");
        // In exclusive locking mode the lock outlives the COMMIT, so the connection has to be
        // closed as well.
        other.reset();
    });
    EXPECT_TRUE(PlayerPrefs::Open(dir.Path(), error)) << error;
    letGo.join();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 6);
    EXPECT_FALSE(SetAside(dir));
    PlayerPrefs::Close();
}

TEST(StoreTest, WritesThatCannotWaitOutALockAreReportedSaidOnceAndKeptForTheSession) {
    ScopedStore store;
    std::string path = PlayerPrefs::Path();
    PlayerPrefs::SetInt("0Coin", 10);
    auto other = std::make_unique<OtherConnection>(path);
    // BEGIN IMMEDIATE takes only the right to write. The store stays open and its values stay
    // readable while its own commits are kept out.
    ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Other', 1)")) << other->Error();

    LogCapture log;
    PlayerPrefs::SetInt("0Coin", 20);
    PlayerPrefs::SetInt("0Coin", 21);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 21) << "the session stays coherent";
    const std::string cause =
        "another program has kept the store locked for more than 3 s; close it and try again";
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot save 0Coin = 20 in " + path + ": " + cause), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot save 0Coin = 21 in " + path + ": " + cause), 1);
    int said = 0;
    // The comparison adds 1 for each line that starts with this text. Each failed write has its
    // own message, but the general notice must come once for the whole failure.
    for (const LogCapture::Line& l : log.Lines())
        said += l.text.rfind("progress is not being saved", 0) == 0;
    EXPECT_EQ(said, 1);

    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Here the COMMIT alone frees the lock, since this connection is not in exclusive mode. It
        // is closed only after the join.
        other->Exec("COMMIT");
    });
    // This write starts while the lock is still held and waits for it; its success is what brings
    // the message that saving works again.
    PlayerPrefs::SetInt("0Coin", 30);
    letGo.join();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "store " + path + ": progress is being saved again"));
    other.reset();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(store.Dir()));
    // Reopening reads from the file, so this shows that the 30 was saved and that the other
    // program's row lived through the commit.
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Other"), 1);
}

TEST(StoreTest, AReadOnlyStorePlaysOnFromItsValuesAndSaysOnceThatNothingIsSaved) {
    if (Root()) GTEST_SKIP() << "root writes read-only files";
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    PlayerPrefs::SetInt("Level", 5);
    PlayerPrefs::Close();
    // Takes away write permission on the store file only; the folder stays as it was.
    chmod(StoreFile(dir).c_str(), 0444);

    LogCapture log;
    // Opening must succeed, since the values can still be read. The trouble shows only when
    // something is written.
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    PlayerPrefs::SetInt("Level", 6);
    PlayerPrefs::SetInt("Level", 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
    std::string error;
    EXPECT_FALSE(PlayerPrefs::TrySetInt("Level", 8, error));
    EXPECT_NE(error.find("chmod u+rw '" + StoreFile(dir) + "'"), std::string::npos) << error;
    PlayerPrefs::Close();

    // Two failures are expected although three writes were refused: TrySetInt hands its error to
    // the caller and does not log it.
    int failed = 0, said = 0;
    for (const LogCapture::Line& l : log.Lines()) {
        failed += l.text.rfind("cannot save Level = ", 0) == 0;
        said += l.text.rfind("progress is not being saved", 0) == 0;
    }
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(said, 1);
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    // Neither the 6 nor the 7 reached the file, not even when the store was closed.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    EXPECT_FALSE(SetAside(dir));
    PlayerPrefs::Close();
}

TEST(StoreTest, RowsOtherProgramsLeaveAreKeptAsTheyAreAndReadAsTheDefault) {
    TempDir dir;
    {
        // The table as older builds made it, without NOT NULL on the key.
        OtherConnection old(StoreFile(dir));
        // SQLite allows NULL, even several times, in a primary key that is not an integer one
        // unless NOT NULL forbids it. INTEGER on a column is only a preference, so the text, the
        // 1.5 and the blob are stored as they are.
        ASSERT_TRUE(old.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); "
                             "INSERT INTO prefs VALUES(NULL, 1), (NULL, 2), ('Level', 4), ('Name', 'abc'), "
                             "('Ratio', 1.5), ('Big', 5000000000), ('Bytes', x'00ff')"))
            << old.Error();
    }
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Path()));
    const std::string path = StoreFile(dir);
    EXPECT_EQ(log.Count(LogLevel::Warning, "store " + path + ": skipped 2 row(s) without a key"), 1);

    using Kind = StoredValue::Kind;
    struct Case {
        const char* key;
        Kind kind;
        int32_t read; // GetInt(key, 7)
        const char* holds;
    } cases[] = {
        {"Level", Kind::Integer, 4, nullptr},      {"Name", Kind::Text, 7, "text"},
        {"Ratio", Kind::Real, 7, "a real number"}, {"Big", Kind::Integer, 7, "an integer outside 32 bits"},
        {"Bytes", Kind::Blob, 7, "a blob"},
    };
    for (const Case& c : cases) {
        std::optional<StoredValue> v = PlayerPrefs::Find(c.key);
        ASSERT_TRUE(v) << c.key;
        EXPECT_EQ(v->kind, c.kind) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.read) << c.key;
        // Read a second time on purpose: the count of 1 below shows that the warning is given once
        // per key, not once per read.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.read) << c.key;
        if (!c.holds) continue;
        std::string warning = "store " + path + ": " + c.key + " holds " + c.holds +
                              ", not a 32-bit integer; the game reads its default, 7";
        EXPECT_EQ(log.Count(LogLevel::Warning, warning), 1) << c.key;
    }
    EXPECT_EQ(PlayerPrefs::Find("Name")->bytes, "abc");
    EXPECT_EQ(PlayerPrefs::Find("Ratio")->real, 1.5);
    // Find gives the stored value in full, even where GetInt falls back to the default because 32
    // bits cannot hold it.
    EXPECT_EQ(PlayerPrefs::Find("Big")->integer, 5000000000);
    // The length is given because the value starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(PlayerPrefs::Find("Bytes")->bytes, std::string("\0\xff", 2));
    // Seven rows were inserted, and the two without a key are not counted.
    EXPECT_EQ(PlayerPrefs::All().size(), 5u);
    // The game's own write replaces an odd value with an integer.
    PlayerPrefs::SetInt("Name", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Name", 7), 3);
    PlayerPrefs::Close();
}

TEST(StoreTest, ANewStoreRefusesRowsWithoutAKey) {
    ScopedStore store;
    OtherConnection other(PlayerPrefs::Path());
    // The old table above took such rows. A store made by the game declares its key NOT NULL, so
    // SQLite itself turns them away.
    EXPECT_FALSE(other.Exec("INSERT INTO prefs VALUES(NULL, 1)"));
    EXPECT_NE(other.Error().find("NOT NULL"), std::string::npos) << other.Error();
}

TEST(StoreTest, AnotherProgramsCommitReachesTheGameAtTheStartOfAFrame) {
    TestAssets assets;
    Engine engine(EngineConfig{assets.Dir(), 1});
    HeadlessBackend backend(engine);
    ScopedStore store;
    PlayerPrefs::SetInt("0Coin", 10);
    // A frame is played before the other program writes, so the change has to be noticed by a
    // store already in use, not by its first look.
    backend.Step();

    OtherConnection other(PlayerPrefs::Path());
    ASSERT_TRUE(
        other.Exec("UPDATE prefs SET value = 500 WHERE key = '0Coin'; INSERT INTO prefs VALUES('Level', 3)"));
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 10) << "reads come from the copy, not the file";
    // Past the 10 ms the store leaves between looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The test does not call Refresh itself; playing the frame is what brings the new values in.
    backend.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin"), 500);
    // Level did not exist before, so rows that were added arrive as well as rows that were
    // changed.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
}

} // namespace
