// PlayerPrefs in a browser: the store is one ItemPrefs over localStorage, the
// item "zguard.prefs". localStorage rather than IndexedDB because it is
// synchronous: a write the game has made is in durable storage before the
// next frame, where IndexedDB would make every SetInt asynchronous, and the
// store is a few dozen small integers.
//
// Whether this tab owns the store is decided by the page before the program
// starts (it takes a Web Lock) and handed over as Module.zguardTab: "second"
// when another tab holds it, which then opens the store read-only.

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include "store/ItemPrefs.h"

#include <emscripten/emscripten.h>

#include <limits>
#include <vector>

// The text of the last read, or the cause of the last failure, waits in
// Module.zguardStorageText until zguard_storage_take copies it into memory
// the C++ side allocated: the JS side may not call malloc, which emscripten
// does not export unless the link asks for it. Every call of localStorage
// can throw (private mode, storage disabled by the user, SecurityError,
// QuotaExceededError), and under Node there is none at all.

// The bodies are JavaScript, which clang-format would take for C++ (=== as == =).
// clang-format off

// 1: the item's text is waiting, 0: there is no such item, -1: the cause is waiting.
// *size is the waiting text's length in UTF-8.
EM_JS(int, zguard_storage_get, (const char* name, int* size), {
    var text = "this browser gives the page no localStorage", result = -1;
    try {
        if (typeof localStorage !== "undefined" && localStorage) {
            text = localStorage.getItem(UTF8ToString(name));
            result = text === null ? 0 : 1;
        }
    } catch (e) {
        text = "localStorage cannot be read (" + (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e)) + ")";
    }
    Module["zguardStorageText"] = result === 0 ? "" : text;
    HEAP32[size >> 2] = lengthBytesUTF8(Module["zguardStorageText"]);
    return result;
});

// 0: written, -1: the cause is waiting, its length in *size.
EM_JS(int, zguard_storage_set, (const char* name, const char* text, int* size), {
    var cause = "this browser gives the page no localStorage";
    try {
        if (typeof localStorage !== "undefined" && localStorage) {
            localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
            return 0;
        }
    } catch (e) {
        var what = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
        var full = e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22 || e.code === 1014);
        cause = full ? "the browser's storage for this site is full (" + what + "); free some of it in the browser's site data settings" : "localStorage cannot be written (" + what + ")";
    }
    Module["zguardStorageText"] = cause;
    HEAP32[size >> 2] = lengthBytesUTF8(cause);
    return -1;
});

EM_JS(void, zguard_storage_take, (char* out, int capacity), {
    stringToUTF8(Module["zguardStorageText"] || "", out, capacity);
    Module["zguardStorageText"] = "";
});

EM_JS(int, zguard_second_tab, (), {
    return typeof Module !== "undefined" && Module["zguardTab"] === "second" ? 1 : 0;
});

// The page shows the player that progress is not being saved, or is again.
EM_JS(void, zguard_storage_notice, (int saving, const char* why), {
    if (typeof Module !== "undefined" && Module["zguardStoreNotice"])
        Module["zguardStoreNotice"](saving !== 0, UTF8ToString(why));
});

// clang-format on

namespace zg {
namespace {

std::string TakeStorageText(int size) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    zguard_storage_take(buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<size_t>(size));
}

class LocalStorage final : public detail::ItemStorage {
public:
    Read Get(const std::string& name, std::string& text) override {
        int size = 0;
        const int got = zguard_storage_get(name.c_str(), &size);
        text = TakeStorageText(size);
        return got > 0 ? Read::Text : got == 0 ? Read::Absent : Read::Failed;
    }
    bool Set(const std::string& name, const std::string& text, std::string& error) override {
        int size = 0;
        if (zguard_storage_set(name.c_str(), text.c_str(), &size) == 0) return true;
        error = TakeStorageText(size);
        return false;
    }
    void SavingChanged(bool saving, const std::string& why) override {
        zguard_storage_notice(saving ? 1 : 0, why.c_str());
    }
};

LocalStorage g_localStorage;
detail::ItemPrefs g_browserPrefs(g_localStorage, "localStorage", "zguard.prefs");

} // namespace

// The log and the driver's screenshots live in emscripten's file system under
// the data dir, so it is prepared as on the desktop; the store is not there.
bool PlayerPrefs::Open(const std::string& dataDir, std::string& error) {
    Close();
    if (!DataDir::Prepare(dataDir, error)) return false;
    g_browserPrefs.Open(zguard_second_tab() == 0);
    return true;
}

bool PlayerPrefs::Open(const std::string& dataDir) {
    std::string error;
    if (Open(dataDir, error)) return true;
    Debug::LogError("{0}", error);
    return false;
}

void PlayerPrefs::Close() {
    g_browserPrefs.Close();
}

bool PlayerPrefs::IsOpen() {
    return g_browserPrefs.IsOpen();
}

std::string PlayerPrefs::Path() {
    return g_browserPrefs.IsOpen() ? g_browserPrefs.Path() : std::string();
}

// Only this tab writes the store while it runs: there is nothing to reload.
void PlayerPrefs::Refresh() {}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    return g_browserPrefs.GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    g_browserPrefs.SetInt(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return g_browserPrefs.HasKey(key);
}

bool PlayerPrefs::TrySetInt(const std::string& key, int32_t value, std::string& error) {
    return g_browserPrefs.TrySetInt(key, value, error);
}

PlayerPrefs::Transaction::Transaction() {
    g_browserPrefs.BeginTransaction();
}

PlayerPrefs::Transaction::~Transaction() {
    g_browserPrefs.EndTransaction();
}

std::vector<std::pair<std::string, StoredValue>> PlayerPrefs::All() {
    return g_browserPrefs.All();
}

std::optional<StoredValue> PlayerPrefs::Find(const std::string& key) {
    return g_browserPrefs.Find(key);
}

void PlayerPrefs::TraceWrites(std::ostream* out) {
    g_browserPrefs.TraceWrites(out);
}

} // namespace zg
