// Files written on request: a program's names only as plain names inside
// their folder, never through a link, onto a pipe, a device or a folder; a
// path the user typed anywhere, but only onto a regular file, and never
// waiting on a pipe.

#include "engine/internal/SafeFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace zg::test {
namespace {

using detail::SafeFile;
using namespace std::string_literals;
namespace fs = std::filesystem;

// Opens through a symbolic link, so reading a link gives its target's text. A missing file and an
// empty one both read as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists a single level by name, hidden files too, so a leftover temporary file would show. The set
// makes the comparison independent of the order in which the directory yields its entries.
std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The test never creates the folder itself, so the first accepted write also has to make it. Names
// are then tried on both sides of the rule, with the folder's listing as proof that a refusal
// leaves no trace.
TEST(SafeFileTest, OnlyPlainNamesAreWrittenAndOnlyIntoTheirFolder) {
    TempDir dir;
    const fs::path folder = fs::path(dir.Path()) / "shots";
    for (const char* name : {"home.png", "a-b_c.1.PNG", "x", "prefs.sqlite3-wal"}) {
        std::string error;
        EXPECT_TRUE(SafeFile::WriteInFolder(folder.string(), name, "picture", 0644, error)) << name << error;
        EXPECT_EQ(Read(folder / name), "picture") << name;
    }
    // Taken after the accepted names and before the refused ones, so any file a refusal makes
    // shows up as a difference.
    const std::set<std::string> written = Entries(folder);
    // The s suffix on the NUL case keeps the byte after the zero. As a C string it would end at
    // "nul", a plain name, and the case would test nothing. The last entry is one character over
    // the limit.
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   "../escaped.png",
                                   "a/b.png",
                                   "/abs/x.png",
                                   ".hidden",
                                   "a\\b.png",
                                   "two words.png",
                                   "tab\t",
                                   "caf\xc3\xa9",
                                   "nul\0x"s,
                                   std::string(SafeFile::MaxName + 1, 'a')};
    for (const std::string& name : refused) {
        std::string error;
        EXPECT_FALSE(SafeFile::WriteInFolder(folder.string(), name, "picture", 0644, error)) << name;
        EXPECT_NE(error.find("a file name"), std::string::npos) << error;
    }
    EXPECT_EQ(Entries(folder), written) << "nothing new, not even a temporary file";
    // "../escaped.png" would have landed here, beside the folder.
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"shots"}) << "nothing escaped the folder";
    std::string error;
    // Exactly MaxName characters still pass, and empty contents are no error. This comes after the
    // listings are compared because it adds an entry.
    EXPECT_TRUE(
        SafeFile::WriteInFolder(folder.string(), std::string(SafeFile::MaxName, 'a'), "", 0644, error));
}

TEST(SafeFileTest, InTheFolderOnlyARegularFileIsReplacedWholeAndAnythingElseIsLeftAlone) {
    TempDir dir;
    const fs::path folder = fs::path(dir.Path()) / "shots";
    const fs::path outside = fs::path(dir.Path()) / "outside.txt";
    fs::create_directory(folder);
    std::ofstream(outside) << "keep";
    // Opening a pipe for writing waits until someone reads it. Nobody reads this one, so a writer
    // that opened it that way would hang the test.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    fs::create_symlink(outside, folder / "link.png");
    // The target does not exist. An open that follows links and may create files would make
    // new.txt outside the folder.
    fs::create_symlink(fs::path(dir.Path()) / "new.txt", folder / "dangling.png");
    fs::create_directory(folder / "sub.png");
    std::ofstream(folder / "old.png") << "an older and longer picture";

    // Here says is a part of the expected message, and stays is the type the entry must still have
    // after the refused write.
    const struct {
        const char* name;
        const char* says;
        fs::file_type stays;
    } cases[] = {
        {"pipe.png", "it is a named pipe, not a regular file; it was left alone", fs::file_type::fifo},
        {"link.png", "it is a symbolic link, not a regular file", fs::file_type::symlink},
        {"dangling.png", "it is a symbolic link, not a regular file", fs::file_type::symlink},
        {"sub.png", "it is a folder, not a regular file", fs::file_type::directory},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SafeFile::WriteInFolder(folder.string(), c.name, "picture", 0644, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // symlink_status looks at the link itself. Plain status would follow it and miss a link
        // that had been replaced by a file.
        EXPECT_EQ(fs::symlink_status(folder / c.name).type(), c.stays) << c.name;
    }
    EXPECT_EQ(Read(outside), "keep");
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()) / "new.txt")) << "a dangling link made nothing";

    std::string error;
    // The new text is shorter than the old, so writing over the start without dropping the rest
    // would leave a tail for the next check to find.
    ASSERT_TRUE(SafeFile::WriteInFolder(folder.string(), "old.png", "new", 0644, error)) << error;
    EXPECT_EQ(Read(folder / "old.png"), "new");
    ASSERT_TRUE(SafeFile::WriteInFolder(dir.Path(), "secret", "token\n", 0600, error)) << error;
    struct stat st {};
    ASSERT_EQ(stat((fs::path(dir.Path()) / "secret").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions to compare with the mode that was
    // passed in.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "for its owner alone";
    EXPECT_EQ(Entries(folder),
              (std::set<std::string>{"pipe.png", "link.png", "dangling.png", "sub.png", "old.png"}))
        << "no temporary file is left behind";
}

TEST(SafeFileTest, AUsersPathIsWrittenThroughLinksButNeverOntoAPipeADeviceOrAFolder) {
    TempDir dir;
    const fs::path base(dir.Path());
    std::ofstream(base / "old.png") << "an older and longer picture";
    std::ofstream(base / "target.png") << "before";
    fs::create_symlink(base / "target.png", base / "link.png");
    ASSERT_EQ(mkfifo((base / "pipe.png").c_str(), 0600), 0);

    std::string error;
    // Covers a file that must be created, a longer one that must be replaced whole, and a link
    // that must be followed.
    for (const char* name : {"new.png", "old.png", "link.png"}) {
        EXPECT_TRUE(SafeFile::WriteToPath((base / name).string(), "picture", error)) << name << error;
        EXPECT_EQ(Read(base / name), "picture") << name;
    }
    EXPECT_EQ(Read(base / "target.png"), "picture") << "the link the user named leads to the file";

    // The last entry shows that a missing parent folder is an error here and is not created,
    // unlike the folder given to WriteInFolder.
    const std::pair<std::string, std::string> refused[] = {
        {(base / "pipe.png").string(), "it is a named pipe, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir.Path(), "it is a folder, not a regular file"},
        {(base / "missing" / "x.png").string(),
         "cannot write " + (base / "missing" / "x.png").string() + ": No such file or directory"},
    };
    // The error string is shared by the rounds, so each refusal must replace the text left by the
    // one before.
    for (const auto& [path, says] : refused) {
        EXPECT_FALSE(SafeFile::WriteToPath(path, "picture", error)) << path;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    EXPECT_EQ(fs::symlink_status(base / "pipe.png").type(), fs::file_type::fifo);
}

} // namespace
} // namespace zg::test
