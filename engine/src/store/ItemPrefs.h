#pragma once
// ItemPrefs is the store of a build whose durable storage is named items of
// text, each written whole or not at all: a browser's localStorage, where
// BrowserPrefs serves PlayerPrefs's static API from one ItemPrefs. It keeps
// PlayerPrefs's rules (engine/PlayerPrefs.h) wherever they apply, with the
// same log lines; storage comes through ItemStorage, so that all of it runs
// natively under test with a fake one.
//
// One item holds a JSON object of key to value. Open reads it once and every
// read is served from the copy; nothing else writes the item while the game
// runs (a second tab opens it read-only), so there is nothing to reload. Each
// commit writes the whole object with one Set: a Transaction's writes land
// together or not at all, and every commit carries whatever earlier failed
// commits left unsaved. A write of the value already saved is not committed.
//
// An item that is not a JSON object (edited by hand) is never lost: it is kept
// under another item, <item>.unreadable-<time>, said once, and a fresh store
// starts. If it cannot be kept there (the storage is full), the game plays from
// the defaults and writes nothing, since its first commit would overwrite it.
//
// Members the game never writes (text, reals, booleans, null, arrays,
// objects, integers outside 32 bits) are kept as they are and written back
// with the rest; All shows them as StoredValues (Text for strings, and for
// booleans, arrays and objects as their JSON text) and GetInt of such a key
// returns the default, warning once per key. An integer beyond 64 bits is a
// Real, and a number too large for a double an infinity, written back as
// 1e999. A member with an empty key is skipped with one warning, and kept too.
// Nothing in the text throws: JsonText reads it, and what nests deeper than it
// allows is unreadable.
//
// A storage that cannot be read at open (there is none, or it throws) leaves
// the game on the defaults: it says once that progress is not being saved,
// and writes nothing, since writing the whole object would replace the
// progress it could not read. A store opened read-only (another tab owns the
// storage) plays from the stored values, says so once and never writes. In
// both, SetInt changes only the copy, so that the session is coherent, and
// TrySetInt refuses with the reason.
//
// A commit that fails (the storage is full, or throws on every write) is
// logged with its cause and the values it held; the first failure of a run of
// them says, once, that progress is not being saved, and a later commit that
// succeeds says it is saved again. The unsaved values stay in the copy until
// a commit saves them, and Close makes a last try.

#include "engine/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zg {
// As engine/internal/Reflection.h names it, without the engine's object model.
using Json = nlohmann::ordered_json;
} // namespace zg

namespace zg::detail {

// Named items of text in durable storage.
class ItemStorage {
public:
    enum class Read { Text, Absent, Failed };
    virtual ~ItemStorage() = default;
    // The item's text into text; Failed with the cause in text instead.
    virtual Read Get(const std::string& name, std::string& text) = 0;
    // The item written whole, or left as it was: false with the cause in error.
    virtual bool Set(const std::string& name, const std::string& text, std::string& error) = 0;
    // Told when progress stops being saved (why says why) and when it is saved
    // again, as the log says it: a page shows it to the player.
    virtual void SavingChanged(bool /*saving*/, const std::string& /*why*/) {}
};

class ItemPrefs {
public:
    // The store is the item named item in storage, which the messages call
    // "<storageName>:<item>".
    ItemPrefs(ItemStorage& storage, std::string storageName, std::string item);

    // Reads the item; an owner may write it, others only read. Never fails:
    // whatever the storage does, the game plays on.
    void Open(bool owner);
    void Close();
    bool IsOpen() const { return _open; }
    std::string Path() const;

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    void SetInt(const std::string& key, int32_t value);
    bool HasKey(const std::string& key) const;
    bool TrySetInt(const std::string& key, int32_t value, std::string& error);

    // PlayerPrefs::Transaction's life: writes made in between are committed
    // at the outermost End.
    void BeginTransaction();
    void EndTransaction();

    std::vector<std::pair<std::string, StoredValue>> All() const;
    std::optional<StoredValue> Find(const std::string& key) const;
    void TraceWrites(std::ostream* out) { _trace = out; }

private:
    struct Entry {
        StoredValue value;
        std::optional<Json> kept; // a member the game did not write, as it was read
        bool saved = true;        // the item holds value
        bool warned = false;      // GetInt has said this is not an integer
    };
    // A value to commit that is not in the copy yet: TrySetInt's.
    struct Row {
        const std::string& key;
        int32_t value;
    };

    void Load(const std::string& text, bool owner);
    bool Stage(const std::string& key, int32_t value);
    std::string ObjectText(const Row* extra) const;
    std::string UnsavedText() const;
    bool Commit(std::string& cause, const Row* extra = nullptr);
    void CommitAndReport();
    void StopWriting(std::string why);

    ItemStorage& _storage;
    std::string _storageName;
    std::string _item;
    std::unordered_map<std::string, Entry> _values;
    std::vector<std::string> _unsaved; // keys whose entry is not saved, in the order first written
    std::optional<Json> _keyless;      // the member with an empty key, written back as it was
    std::string _notWritten;           // why nothing is ever written in this session; empty while writing
    bool _open = false;
    bool _rewrite = false;   // the item holds text kept aside, to be replaced even with nothing unsaved
    bool _notSaving = false; // the last commit failed and that has been said
    int _transactions = 0;
    std::ostream* _trace = nullptr;
};

} // namespace zg::detail
