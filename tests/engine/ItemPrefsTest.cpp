// The browser's store (engine/src/store/ItemPrefs.h) over a fake storage that
// can be absent, fail every read or write, or fill up.

#include "store/ItemPrefs.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <sstream>

using namespace zg;
using detail::ItemPrefs;
using detail::ItemStorage;

namespace {

const std::string kItem = "zguard.prefs";
const std::string kPath = "localStorage:zguard.prefs";
const std::string kAside = "zguard.prefs.unreadable-";

// An in-memory storage whose faults are plain fields, so a test can switch a failure on or off
// between two calls of the store. A refused Set changes neither items nor writes, which lets the
// tests prove that the old text survived.
class FakeStorage final : public ItemStorage {
public:
    // Tests also write here directly, which skips the quota and the writes count. The map is
    // sorted, so AsideItems() returns its names in name order.
    std::map<std::string, std::string> items;
    std::optional<std::string> readError;  // every Get fails with it
    std::optional<std::string> writeError; // every Set fails with it
    size_t quota = SIZE_MAX;               // bytes of text all items may hold together
    int writes = 0;                        // Sets that landed

    // On Failed, text carries the error message instead of an item; on Absent it is left as it
    // was.
    Read Get(const std::string& name, std::string& text) override {
        if (readError) {
            text = *readError;
            return Read::Failed;
        }
        auto it = items.find(name);
        if (it == items.end()) return Read::Absent;
        text = it->second;
        return Read::Text;
    }
    bool Set(const std::string& name, const std::string& text, std::string& error) override {
        // Text held by the other items. The item being replaced is left out because its old text
        // goes away: with a quota of 12, a lone 11-byte item can be replaced by one of up to 12
        // bytes.
        size_t others = 0;
        for (const auto& [n, t] : items)
            others += n == name ? 0 : t.size();
        if (writeError || others + text.size() > quota) {
            error = writeError ? *writeError : "the storage is full";
            return false;
        }
        items[name] = text;
        ++writes;
        return true;
    }
    std::vector<std::string> AsideItems() const {
        std::vector<std::string> names;
        // rfind with position 0 can match only at the start of the name, so this is a prefix test
        // and kItem itself is not listed.
        for (const auto& [n, t] : items)
            if (n.rfind(kAside, 0) == 0) names.push_back(n);
        return names;
    }
};

// The storage, the store over it and the log, as the browser build has them.
struct Browser {
    // Declared before prefs, which is built over it: members are created in this order and
    // destroyed in reverse, so the storage outlives the store.
    FakeStorage storage;
    ItemPrefs prefs{storage, "localStorage", kItem};
    LogCapture log;

    // Plants the item straight into the map, so writes stays 0. Open() is left to the test, which
    // may first set readError or quota.
    explicit Browser(std::optional<std::string> item = std::nullopt) {
        if (item) storage.items[kItem] = *item;
    }
    std::string Item() const { return storage.items.count(kItem) ? storage.items.at(kItem) : "(absent)"; }
    int Lines(LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& line : log.Lines())
            n += line.level == level && line.text.find(part) != std::string::npos;
        return n;
    }
};

// The copy as one line: "Level:int 4, Name:text abc".
std::string Rows(const ItemPrefs& prefs) {
    // Rows keep the order of All(), and an empty store gives "". The expected strings rely on key
    // order, digits before capitals: 0Coin, Level, Neg.
    std::string s;
    for (const auto& [key, v] : prefs.All()) {
        s += (s.empty() ? "" : ", ") + key + ":";
        switch (v.kind) {
        case StoredValue::Kind::Integer:
            s += "int " + std::to_string(v.integer);
            break;
        case StoredValue::Kind::Real:
            s += fmt::format("real {}", v.real);
            break;
        case StoredValue::Kind::Text:
            s += "text " + v.bytes;
            break;
        case StoredValue::Kind::Blob:
            s += "blob";
            break;
        case StoredValue::Kind::Null:
            s += "null";
            break;
        }
    }
    return s;
}

// A text that parses to an object must cause no write at all. Any other must end up under a
// set-aside name, with {} in its place and a single error line.
TEST(BrowserStoreTest, OpenReadsTheItemAndKeepsAsideWhatIsNotAnObject) {
    const std::string deep = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // Integers outside 64 bits become reals, so 18446744073709551615 reads as
    // 1.8446744073709552e+19 and 400 nines as inf. Error columns count from 1 and may point one
    // past the end: {"Level":4 has 10 characters and fails at column 11.
    struct Case {
        const char* name;
        std::optional<std::string> item;
        const char* rows;
        const char* damage; // what the set-aside message says, or null when the item is read
    } cases[] = {
        {"absent", std::nullopt, "", nullptr},
        {"empty object", "{}", "", nullptr},
        {"the game's rows", R"({"Level":4,"0Coin":2147483647,"Neg":-2147483648})",
         "0Coin:int 2147483647, Level:int 4, Neg:int -2147483648", nullptr},
        {"values of other kinds",
         R"({"Name":"abc","Ratio":1.5,"On":true,"Gone":null,"List":[1,[2]],"Obj":{"a":1},"Big":5000000000})",
         "Big:int 5000000000, Gone:null, List:text [1,[2]], Name:text abc, Obj:text {\"a\":1}, On:text true, "
         "Ratio:real 1.5",
         nullptr},
        {"huge numbers",
         R"({"U64":18446744073709551615,"Long":)" + std::string(400, '9') +
             R"(,"Exp":1e999,"NegExp":-1e999})",
         "Exp:real inf, Long:real inf, NegExp:real -inf, U64:real 1.8446744073709552e+19", nullptr},
        {"an empty key", R"({"":1,"Level":2})", "Level:int 2", nullptr},
        {"not JSON", "Level=4", "", "syntax error at line 1, column 1"},
        {"cut short", R"({"Level":4)", "", "syntax error at line 1, column 11"},
        {"an array", "[1,2]", "", "expected an object, got an array"},
        {"a number", "4", "", "expected an object, got 4"},
        {"nested too deep", deep, "", "nest deeper than 1024 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(c.item);
        b.prefs.Open(true);
        EXPECT_TRUE(b.prefs.IsOpen());
        EXPECT_EQ(Rows(b.prefs), c.rows);
        // The comparison on the right counts as 1 or 0: one warning in the empty-key case, none in
        // the others.
        EXPECT_EQ(b.log.Count(LogLevel::Warning, "store " + kPath + ": skipped 1 row(s) without a key"),
                  std::string(c.name) == "an empty key");
        if (!c.damage) {
            EXPECT_EQ(b.storage.writes, 0) << "opening writes nothing";
            EXPECT_TRUE(b.storage.AsideItems().empty());
            EXPECT_EQ(b.Lines(LogLevel::Error, ""), 0);
            continue;
        }
        // Never lost: the text is kept under a name of its own, and the item starts afresh.
        std::vector<std::string> aside = b.storage.AsideItems();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(b.storage.items[aside[0]], *c.item);
        EXPECT_EQ(b.Item(), "{}");
        EXPECT_EQ(b.Lines(LogLevel::Error, "store " + kPath + " is unreadable ("), 1);
        EXPECT_EQ(b.Lines(LogLevel::Error, c.damage), 1) << b.log.Lines().back().text;
        EXPECT_EQ(
            b.Lines(LogLevel::Error, "; kept it as localStorage:" + aside[0] + " and started a fresh store"),
            1);
        // Together with the counts of 1 above, this shows that the path, the reason and the new
        // name all stand in the same line.
        EXPECT_EQ(b.log.Lines().size(), 1u);
    }
}

TEST(BrowserStoreTest, ASecondUnreadableItemIsKeptBesideTheFirst) {
    Browser b("first");
    b.prefs.Open(true);
    b.prefs.Close();
    b.storage.items[kItem] = "second";
    b.prefs.Open(true);
    std::vector<std::string> aside = b.storage.AsideItems();
    ASSERT_EQ(aside.size(), 2u);
    // Joined in name order, so this also demands that the later name sorts after the earlier one.
    EXPECT_EQ(b.storage.items[aside[0]] + b.storage.items[aside[1]], "firstsecond");
}

TEST(BrowserStoreTest, ValuesTheGameDidNotWriteAreKeptAsTheyAreAndReadAsTheDefault) {
    // Compact and with its keys sorted, the form a commit produces, so the saved text can be
    // compared byte by byte. 1e999 must come back in this spelling, though as a double it would be
    // inf.
    const std::string item =
        R"({"":[0],"Big":5000000000,"Exp":1e999,"Gone":null,"Level":4,"List":[1,{"b":"\u00e9"}],)"
        R"("Name":"abc","On":false,"Ratio":1.5,"U64":18446744073709551615})";
    Browser b(item);
    b.prefs.Open(true);
    struct Case {
        const char* key;
        int32_t read; // GetInt(key, 7)
        const char* holds;
    } cases[] = {
        {"Level", 4, nullptr},
        {"Big", 7, "an integer outside 32 bits"},
        {"U64", 7, "an integer outside 64 bits"},
        {"Exp", 7, "a real number"},
        {"Ratio", 7, "a real number"},
        {"Name", 7, "text"},
        {"On", 7, "a boolean"},
        {"List", 7, "an array"},
        {"Gone", 7, "null"},
        {"Absent", 7, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.prefs.GetInt(c.key, 7), c.read) << c.key;
        // The second read must give the same answer without a second warning; the count of 1 below
        // covers both reads.
        EXPECT_EQ(b.prefs.GetInt(c.key, 7), c.read) << c.key;
        if (!c.holds) continue;
        std::string warning = "store " + kPath + ": " + c.key + " holds " + c.holds +
                              ", not a 32-bit integer; the game reads its default, 7";
        EXPECT_EQ(b.log.Count(LogLevel::Warning, warning), 1) << c.key;
    }
    // The member with the empty name is no key the game can see, yet it stays in the item, as the
    // commit below shows.
    EXPECT_FALSE(b.prefs.HasKey(""));

    // A commit writes back every member it did not change as it was, the empty key too.
    b.prefs.SetInt("Level", 5);
    std::string expected = item;
    expected.replace(expected.find("\"Level\":4"), 9, "\"Level\":5");
    expected.replace(expected.find("\\u00e9"), 6, "\xc3\xa9");
    EXPECT_EQ(b.Item(), expected);

    // The game's own write replaces an odd value with an integer.
    b.prefs.SetInt("Name", 3);
    EXPECT_EQ(b.prefs.GetInt("Name", 7), 3);
    EXPECT_NE(b.Item().find("\"Name\":3,"), std::string::npos) << b.Item();
}

// writes stays at 2 after four set calls because two of them repeat a saved value. Close() then
// has nothing pending and adds no write.
TEST(BrowserStoreTest, EachWriteIsSavedAtOnceAndAValueAlreadySavedIsNotWrittenAgain) {
    Browser b;
    b.prefs.Open(true);
    b.prefs.SetInt("Level", 5);
    EXPECT_EQ(b.Item(), R"({"Level":5})");
    b.prefs.SetInt("0Coin", -3);
    EXPECT_EQ(b.Item(), R"({"0Coin":-3,"Level":5})");
    b.prefs.SetInt("Level", 5);
    std::string error;
    EXPECT_TRUE(b.prefs.TrySetInt("0Coin", -3, error));
    EXPECT_EQ(b.storage.writes, 2);
    b.prefs.Close();
    EXPECT_EQ(b.storage.writes, 2) << "nothing was left to save";
    EXPECT_FALSE(b.prefs.IsOpen());

    // A second store over the same storage proves that the values come from the saved text and not
    // from the first store's memory.
    ItemPrefs again(b.storage, "localStorage", kItem);
    again.Open(true);
    EXPECT_EQ(again.GetInt("Level"), 5);
    EXPECT_EQ(again.GetInt("0Coin"), -3);
}

TEST(BrowserStoreTest, ATransactionIsOneWriteAtItsOutermostEndAndTracedAsOneLine) {
    Browser b;
    b.prefs.Open(true);
    std::ostringstream trace;
    b.prefs.TraceWrites(&trace);
    b.prefs.BeginTransaction();
    b.prefs.SetInt("0Coin", 100);
    b.prefs.BeginTransaction();
    b.prefs.SetInt("ItemLock1", 1);
    b.prefs.EndTransaction();
    EXPECT_EQ(b.prefs.GetInt("ItemLock1"), 1) << "the game reads its writes at once";
    EXPECT_EQ(b.storage.writes, 0) << "the storage gets them at the outermost end";
    // Overwrites the 100 set earlier in the transaction; only 90 reaches the item and the trace.
    b.prefs.SetInt("0Coin", 90);
    b.prefs.EndTransaction();
    EXPECT_EQ(b.storage.writes, 1);
    EXPECT_EQ(b.Item(), R"({"0Coin":90,"ItemLock1":1})");
    b.prefs.SetInt("Level", 2);
    b.prefs.BeginTransaction();
    b.prefs.EndTransaction();
    // trace is declared after b and so destroyed first; detaching it keeps the store from holding
    // a dead stream.
    b.prefs.TraceWrites(nullptr);
    EXPECT_EQ(trace.str(), "store 0Coin 90 ItemLock1 1\nstore Level 2\n");
    EXPECT_EQ(b.storage.writes, 2);
}

TEST(BrowserStoreTest, WhatFailingWritesKeptFromBeingSavedIsAllSavedByTheNextWriteThatLands) {
    Browser b(R"({"Level":1})");
    b.prefs.Open(true);
    // The item is 11 bytes. With both new members it would be 36, so the commit below is refused.
    b.storage.quota = 12; // the item as it is, nothing more
    b.prefs.BeginTransaction();
    b.prefs.SetInt("0Coin", 40);
    b.prefs.SetInt("ItemLock1", 1);
    b.prefs.EndTransaction();
    // Replacing Level alone would still take 11 bytes, but the two unsaved members go along with
    // it, so this write is refused too.
    b.prefs.SetInt("Level", 2);
    EXPECT_EQ(b.Item(), R"({"Level":1})") << "a refused write leaves the item as it was";
    EXPECT_EQ(b.prefs.GetInt("0Coin"), 40) << "the session goes on from what the game wrote";
    EXPECT_EQ(b.prefs.GetInt("Level"), 2);
    // Both refusals list all values still unsaved, so the second line is longer than the first.
    // The general warning comes once for the two.
    EXPECT_EQ(b.log.Count(LogLevel::Error,
                          "cannot save 0Coin = 40, ItemLock1 = 1 in " + kPath + ": the storage is full"),
              1);
    EXPECT_EQ(b.log.Count(LogLevel::Error, "cannot save 0Coin = 40, ItemLock1 = 1, Level = 2 in " + kPath +
                                               ": the storage is full"),
              1);
    EXPECT_EQ(b.log.Count(LogLevel::Error, "progress is not being saved (" + kPath +
                                               "): the storage is full. The game plays on and says when "
                                               "saving works again."),
              1);

    // TrySetInt's caller reports: nothing is logged, and nothing of it stays behind.
    std::string error;
    EXPECT_FALSE(b.prefs.TrySetInt("Gift", 3, error));
    EXPECT_EQ(error, "cannot save Gift = 3 in " + kPath + ": the storage is full");
    EXPECT_FALSE(b.prefs.HasKey("Gift"));
    EXPECT_EQ(b.log.Lines().size(), 3u);

    b.storage.quota = SIZE_MAX;
    b.prefs.SetInt("Level", 3);
    EXPECT_EQ(b.Item(), R"({"0Coin":40,"ItemLock1":1,"Level":3})");
    EXPECT_EQ(b.log.Count(LogLevel::Info, "store " + kPath + ": progress is being saved again"), 1);
    b.prefs.SetInt("Level", 4);
    EXPECT_EQ(b.log.Lines().size(), 4u) << "said once";

    // Close makes a last try, and says what it could not save.
    b.storage.writeError = "the storage is gone";
    // Refused here and again in Close(), so the item keeps Level 4 and the 5 ends with the
    // session.
    b.prefs.SetInt("Level", 5);
    b.prefs.Close();
    EXPECT_EQ(b.log.Count(LogLevel::Error, "store " + kPath +
                                               ": the last changes are lost, Level = 5 not saved: "
                                               "the storage is gone"),
              1);
    b.storage.writeError.reset();
    b.prefs.Open(true);
    b.prefs.SetInt("ItemLock2", 1);
    b.prefs.Close();
    b.storage.writeError = "the storage is gone";
    b.prefs.Open(true);
    EXPECT_EQ(b.prefs.GetInt("ItemLock2"), 1);
    b.prefs.SetInt("Level", 6);
    // The storage recovers while Level = 6 is pending and no further set follows, so the last try
    // in Close() is what saves it.
    b.storage.writeError.reset();
    b.prefs.Close();
    EXPECT_EQ(b.Item(), R"({"0Coin":40,"ItemLock1":1,"ItemLock2":1,"Level":6})");
}

// The store has to work from memory, explain itself once and leave the item as it was, whether the
// storage is unreadable, another tab owns the item, or a damaged text cannot be copied first.
TEST(BrowserStoreTest, AStoreThatMustNotBeWrittenPlaysOnAndNeverWrites) {
    struct Case {
        const char* name;
        std::optional<std::string> item;
        bool owner;
        std::optional<std::string> readError;
        size_t quota;
        const char* why; // in the one line that says progress is not being saved
        int level;       // GetInt("Level") at open
    } cases[] = {
        {"the storage cannot be read", R"({"Level":4})", true, "localStorage cannot be read (SecurityError)",
         SIZE_MAX, "localStorage cannot be read (SecurityError)", 0},
        {"another tab owns the store", R"({"Level":4})", false, std::nullopt, SIZE_MAX,
         "the game is already open in another tab", 4},
        {"another tab, the store unreadable", "Level=4", false, std::nullopt, SIZE_MAX,
         "the game is already open in another tab", 0},
        {"an unreadable store that cannot be kept aside", "Level=4", true, std::nullopt, 10,
         "the unreadable store could not be kept aside, and saving would overwrite it", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(c.item);
        b.storage.readError = c.readError;
        // In the last case the planted text takes 7 of the 10 bytes. A second copy would bring the
        // total to 14, so it cannot be set aside.
        b.storage.quota = c.quota;
        b.prefs.Open(c.owner);
        EXPECT_TRUE(b.prefs.IsOpen());
        EXPECT_EQ(b.prefs.GetInt("Level"), c.level);
        const std::string line =
            "progress is not being saved (" + kPath + "): " + c.why + ". The game plays on without saving.";
        EXPECT_EQ(b.log.Count(LogLevel::Error, line), 1);

        b.prefs.SetInt("Level", 9);
        b.prefs.BeginTransaction();
        b.prefs.SetInt("0Coin", 5);
        b.prefs.EndTransaction();
        EXPECT_EQ(b.prefs.GetInt("Level"), 9) << "the session goes on from what the game wrote";
        std::string error;
        EXPECT_FALSE(b.prefs.TrySetInt("Gift", 1, error));
        EXPECT_EQ(error, "cannot save Gift = 1 in " + kPath + ": " + c.why);
        // Close() otherwise makes a last try at unsaved values; here it must not.
        b.prefs.Close();
        EXPECT_EQ(b.storage.writes, 0);
        EXPECT_EQ(b.Item(), c.item ? *c.item : "(absent)");
        EXPECT_TRUE(b.storage.AsideItems().empty());
        EXPECT_EQ(b.Lines(LogLevel::Error, "progress is not being saved"), 1) << "said once";
    }
}

} // namespace
