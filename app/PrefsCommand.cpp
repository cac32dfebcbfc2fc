/*
 * Carries out the prefs command: lists the stored values, shows one or sets one to a 32-bit
 * integer. Run checks the words, the number and the key before it opens the store, so a mistyped
 * command never touches it. Results go to out and messages to err; the exit code is 0 for success,
 * 1 for a key that is not there and 2 for other failures.
 */
#include "PrefsCommand.h"

#include "OptionTable.h"
#include "Printable.h"
#include "Startup.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <ostream>

namespace zg {
namespace {

// The range comes from the type: from_chars reports 2147483648 as an error. "-5" is accepted, "+5"
// and "5 " are not.
bool ParseInt32(const std::string& s, int32_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

// A stored value as prefs list and prefs get show it: integers plainly, any
// other kind as itself, never coerced.
std::string Describe(const StoredValue& v) {
    switch (v.kind) {
    case StoredValue::Kind::Integer:
        if (v.AsInt()) return std::to_string(v.integer);
        return fmt::format("{} (integer outside 32 bits)", v.integer);
    case StoredValue::Kind::Real:
        return fmt::format("{} (real)", v.real);
    case StoredValue::Kind::Text:
        return fmt::format("'{}' (text)", Printable(v.bytes));
    case StoredValue::Kind::Blob: {
        std::string hex;
        // Shows at most 32 bytes, as 64 hex digits; the dots mark a longer blob. The cast keeps
        // bytes from 80 up from being formatted as negative where char is signed.
        for (size_t i = 0; i < v.bytes.size() && i < 32; ++i)
            hex += fmt::format("{:02x}", static_cast<unsigned char>(v.bytes[i]));
        return fmt::format("x'{}{}' (blob)", hex, v.bytes.size() > 32 ? "..." : "");
    }
    case StoredValue::Kind::Null:
        return "NULL (null)";
    }
    return "?";
}

} // namespace

int PrefsCommand::Run(const CliOptions& o, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& c = o.command;
    const std::string verb = c.size() > 1 ? c[1] : "";
    // The counts include the word prefs itself; 0 marks an unknown verb.
    size_t want = verb == "list" ? 2 : verb == "get" ? 3 : verb == "set" ? 4 : 0;
    if (want == 0 || c.size() != want) {
        err << "zguard: prefs needs list, get KEY or set KEY VALUE\n" << OptionTable::Usage();
        return 2;
    }
    int32_t value = 0;
    if (verb == "set" && !ParseInt32(c[3], value)) {
        err << "zguard: prefs set: \"" << Printable(c[3])
            << "\" is not a 32-bit integer; nothing was changed\n";
        return 2;
    }
    if ((verb == "get" || verb == "set") && c[2].empty()) {
        err << "zguard: prefs: the key must not be empty\n";
        return 2;
    }
    Debug::SetConsole(true);
    const std::string dir = Startup::ResolveDataDir(o, err);
    std::string error;
    if (dir.empty()) return 2;
    if (!PlayerPrefs::Open(dir, error)) {
        err << "zguard: " << error << "\n";
        return 2;
    }
    // From here on the store is open, so failures set rc instead of returning, and Close is
    // reached on each path.
    int rc = 0;
    if (verb == "list") {
        for (const auto& [key, v] : PlayerPrefs::All())
            out << Printable(key) << " " << Describe(v) << "\n";
    } else if (verb == "get") {
        if (std::optional<StoredValue> v = PlayerPrefs::Find(c[2])) {
            out << Describe(*v) << "\n";
        } else {
            err << "zguard: no key \"" << Printable(c[2]) << "\" in " << PlayerPrefs::Path() << "\n";
            rc = 1;
        }
    } else if (!PlayerPrefs::TrySetInt(c[2], value, error)) {
        err << "zguard: prefs set: " << error << "\n";
        rc = 2;
    }
    PlayerPrefs::Close();
    return rc;
}

} // namespace zg
