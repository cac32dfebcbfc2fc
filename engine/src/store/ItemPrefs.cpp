/*
 * Serves integer settings from a copy in memory and saves them by rewriting one JSON object. Open
 * fills _values through Load; SetInt changes the copy through Stage and, outside a transaction,
 * commits at once, while TrySetInt changes it only after the storage has taken the value. Both end
 * in Commit, which hands ObjectText to the storage and clears _unsaved only on success. Two states
 * hold back or report saving: a non-empty _notWritten turns it off until Close, and _notSaving
 * remembers a failure that a later commit may end.
 */
#include "store/ItemPrefs.h"

#include "engine/Log.h"

#include "scene/JsonText.h"
#include "scene/JsonValues.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>

namespace zg::detail {
namespace {

std::string ItemJsonText(const Json& v) {
    // The text the store read as a number too large for a double, which the
    // JSON library would write as null.
    if (v.is_number_float() && std::isinf(v.get<double>())) return v.get<double>() > 0 ? "1e999" : "-1e999";
    // Keys and text the game passes in may be any bytes; they must not throw.
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What GetInt's warning says a member holds.
const char* ItemHolds(const std::optional<Json>& kept) {
    // Load keeps no Json for an integer that fits 64 bits, so a member without one that still
    // fails AsInt is such as 3000000000.
    if (!kept) return "an integer outside 32 bits";
    switch (kept->type()) {
    case Json::value_t::string:
        return "text";
    case Json::value_t::number_float:
        return "a real number";
    // Load keeps an unsigned member only above 9223372036854775807, the largest int64_t.
    case Json::value_t::number_unsigned:
        return "an integer outside 64 bits";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "null";
    }
}

} // namespace

ItemPrefs::ItemPrefs(ItemStorage& storage, std::string storageName, std::string item)
    : _storage(storage), _storageName(std::move(storageName)), _item(std::move(item)) {}

std::string ItemPrefs::Path() const {
    return _storageName + ":" + _item;
}

// Close comes first so that changes from an earlier session get their last try. Load runs before
// StopWriting, so a tab that may not write still has the stored values to read.
void ItemPrefs::Open(bool owner) {
    Close();
    _open = true;
    std::string text;
    const ItemStorage::Read read = _storage.Get(_item, text);
    if (read == ItemStorage::Read::Text) Load(text, owner);
    if (!owner)
        StopWriting("the game is already open in another tab");
    else if (read == ItemStorage::Read::Failed)
        StopWriting(text);
    else if (_rewrite)
        CommitAndReport();
}

// Fills the copy from the item's text. Unreadable text leaves the copy empty, and an owner must
// have a second copy of that text in storage before anything may overwrite the item.
void ItemPrefs::Load(const std::string& text, bool owner) {
    Json doc;
    std::string damage;
    bool readable = JsonText().Parse(text, doc, damage);
    if (readable && !doc.is_object()) {
        readable = false;
        damage = "expected an object, got " + JsonValues::Describe(doc);
    }
    if (!readable) {
        // The tab that owns the store has set it aside already, or will.
        if (!owner) {
            Debug::LogWarning("store {0} is unreadable ({1}); this tab plays from the defaults", Path(),
                              damage);
            return;
        }
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const std::string base =
            _item + ".unreadable-" +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        std::string aside = base, ignored;
        // Tries base, base-1, base-2 and so on until a name holds no text, so that two damaged
        // stores met in the same second do not replace each other.
        for (int i = 1; _storage.Get(aside, ignored) == ItemStorage::Read::Text; ++i)
            aside = base + "-" + std::to_string(i);
        std::string cause;
        if (!_storage.Set(aside, text, cause)) {
            Debug::LogError("store {0} is unreadable ({1}) and could not be kept as {2}: {3}", Path(), damage,
                            _storageName + ":" + aside, cause);
            // _rewrite stays false here, and the reason set in _notWritten blocks later commits,
            // so the damaged text stays in the item.
            StopWriting("the unreadable store could not be kept aside, and saving would overwrite it");
            return;
        }
        Debug::LogError("store {0} is unreadable ({1}); kept it as {2} and started a fresh store", Path(),
                        damage, _storageName + ":" + aside);
        _rewrite = true;
        return;
    }
    int keyless = 0;
    for (auto& [key, value] : doc.items()) {
        if (key.empty()) {
            ++keyless;
            _keyless = std::move(value);
            continue;
        }
        Entry& e = _values[key];
        // The library counts unsigned numbers as integers too, so they are excluded here and get
        // their own range check below. Both integer paths skip e.kept, and ObjectText writes such
        // a member from value.integer.
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            e.value.integer = value.get<int64_t>();
            continue;
        }
        const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (value.is_number_unsigned() && value.get<uint64_t>() <= max) {
            e.value.integer = static_cast<int64_t>(value.get<uint64_t>());
            continue;
        }
        if (value.is_number()) {
            e.value.kind = StoredValue::Kind::Real;
            e.value.real = value.get<double>();
        } else if (value.is_string()) {
            e.value.kind = StoredValue::Kind::Text;
            e.value.bytes = value.get<std::string>();
        } else if (value.is_null()) {
            e.value.kind = StoredValue::Kind::Null;
        } else {
            e.value.kind = StoredValue::Kind::Text;
            e.value.bytes = ItemJsonText(value);
        }
        // Moved last, since the branches above still read value. From here a set e.kept means the
        // member is written back from it and not from e.value.
        e.kept = std::move(value);
    }
    if (keyless > 0) Debug::LogWarning("store {0}: skipped {1} row(s) without a key", Path(), keyless);
}

void ItemPrefs::Close() {
    // A session that may not write is skipped. Changes staged in a transaction still open are
    // included.
    if (_open && _notWritten.empty() && (!_unsaved.empty() || _rewrite)) {
        std::string cause;
        // A failed rewrite with nothing unsaved is not logged here: the damaged text was already
        // kept aside, so no value is lost.
        if (!Commit(cause) && !_unsaved.empty())
            Debug::LogError("store {0}: the last changes are lost, {1} not saved: {2}", Path(), UnsavedText(),
                            cause);
    }
    // _transactions is left as it is, because a Transaction still alive will call EndTransaction
    // later and the count has to balance.
    _values.clear();
    _unsaved.clear();
    _keyless.reset();
    _notWritten.clear();
    _open = _rewrite = _notSaving = false;
}

void ItemPrefs::StopWriting(std::string why) {
    // The reason must not be empty, since an empty _notWritten means that writing is allowed.
    _notWritten = std::move(why);
    Debug::LogError("progress is not being saved ({0}): {1}. The game plays on without saving.", Path(),
                    _notWritten);
    _storage.SavingChanged(false, _notWritten);
}

// The home scene writes its zombie count on every spawn, often unchanged: such
// a write needs no commit.
bool ItemPrefs::Stage(const std::string& key, int32_t value) {
    auto [it, added] = _values.try_emplace(key);
    Entry& e = it->second;
    if (!added && e.saved && !e.kept && e.value.integer == value) return false;
    e.value = StoredValue{};
    e.value.integer = value;
    e.kept.reset();
    e.warned = false;
    // A new entry starts with saved true, so it passes this test as well, and a key enters
    // _unsaved once however often it is written before the next commit.
    if (e.saved) _unsaved.push_back(key);
    e.saved = false;
    return true;
}

// The whole object the item is to hold: the copy, with extra over it, sorted by key.
std::string ItemPrefs::ObjectText(const Row* extra) const {
    std::vector<std::pair<std::string, std::string>> members;
    members.reserve(_values.size() + 2);
    if (_keyless) members.emplace_back("", ItemJsonText(*_keyless));
    for (const auto& [key, e] : _values) {
        // The extra row replaces the copy's value for its key; without the skip the object would
        // hold that key twice.
        if (extra && key == extra->key) continue;
        members.emplace_back(key, e.kept ? ItemJsonText(*e.kept) : std::to_string(e.value.integer));
    }
    if (extra) members.emplace_back(extra->key, std::to_string(extra->value));
    // The map has no order of its own; sorting gives the same text for the same values.
    std::sort(members.begin(), members.end());
    std::string text = "{";
    for (const auto& [key, value] : members) {
        // The opening brace alone has size 1, so the first member gets no comma: {"A":1,"B":2}.
        if (text.size() > 1) text += ',';
        text += ItemJsonText(Json(key)) + ':' + value;
    }
    return text + '}';
}

// The values a failed commit held, for its error line: "0Coin = 5, ItemLock1 = 1".
std::string ItemPrefs::UnsavedText() const {
    std::string text;
    for (const std::string& key : _unsaved)
        text += fmt::format("{0}{1} = {2}", text.empty() ? "" : ", ", key, _values.at(key).value.integer);
    return text;
}

// Writes the whole copy, and the extra row, with one Set; false with the cause,
// the entries still unsaved for the next commit.
bool ItemPrefs::Commit(std::string& cause, const Row* extra) {
    if (_unsaved.empty() && !extra && !_rewrite) return true;
    // Traced before the write, so an attempt that fails appears too. Two values give the line
    // "store 0Coin 5 ItemLock1 1".
    if (_trace && (!_unsaved.empty() || extra)) {
        *_trace << "store";
        for (const std::string& key : _unsaved)
            *_trace << ' ' << key << ' ' << _values.at(key).value.integer;
        if (extra) *_trace << ' ' << extra->key << ' ' << extra->value;
        *_trace << std::endl;
    }
    // Nothing in the copy is marked saved before this succeeds, so a failure leaves every key
    // queued for the next commit.
    if (!_storage.Set(_item, ObjectText(extra), cause)) return false;
    for (const std::string& key : _unsaved)
        _values.at(key).saved = true;
    _unsaved.clear();
    _rewrite = false;
    if (extra) {
        // A fresh Entry drops any kept Json and the warned flag, and counts as saved because the
        // object just written contains the value.
        Entry& e = _values[extra->key];
        e = Entry{};
        e.value.integer = extra->value;
    }
    return true;
}

// Commits what is unsaved and says how it went, as the game's writes do.
void ItemPrefs::CommitAndReport() {
    if (!_open || !_notWritten.empty() || (_unsaved.empty() && !_rewrite)) return;
    std::string cause;
    if (Commit(cause)) {
        // The page is told only when the state changes, while each failed commit still logs its
        // values below.
        if (_notSaving) {
            _notSaving = false;
            Debug::Log("store {0}: progress is being saved again", Path());
            _storage.SavingChanged(true, "");
        }
        return;
    }
    Debug::LogError("cannot save {0} in {1}: {2}", _unsaved.empty() ? "a fresh store" : UnsavedText(), Path(),
                    cause);
    if (!_notSaving) {
        _notSaving = true;
        Debug::LogError(
            "progress is not being saved ({0}): {1}. The game plays on and says when saving works again.",
            Path(), cause);
        _storage.SavingChanged(false, cause);
    }
}

int32_t ItemPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    Entry& e = it->second;
    // An entry that does not fit stays as it is; the default is returned but not stored.
    if (std::optional<int32_t> v = e.value.AsInt()) return *v;
    if (!e.warned) {
        e.warned = true;
        Debug::LogWarning("store {0}: {1} holds {2}, not a 32-bit integer; the game reads its default, {3}",
                          Path(), key, ItemHolds(e.kept), defaultValue);
    }
    return defaultValue;
}

bool ItemPrefs::HasKey(const std::string& key) const {
    return _values.count(key) > 0;
}

bool ItemPrefs::TrySetInt(const std::string& key, int32_t value, std::string& error) {
    if (!_open) {
        error = fmt::format("no store is open; {0} = {1} is not saved", key, value);
        return false;
    }
    if (!_notWritten.empty()) {
        error = fmt::format("cannot save {0} = {1} in {2}: {3}", key, value, Path(), _notWritten);
        return false;
    }
    // Success without a write, but only if the storage already holds the value: one that is merely
    // staged has saved false and goes on to a commit.
    auto it = _values.find(key);
    if (it != _values.end() && it->second.saved && !it->second.kept && it->second.value.integer == value)
        return true;
    // Passed beside the copy, not staged in it, so after a failure GetInt still returns the old
    // value. The row refers to the caller's key, which outlives the commit.
    const Row row{key, value};
    std::string cause;
    if (Commit(cause, &row)) return true;
    error = fmt::format("cannot save {0} = {1} in {2}: {3}", key, value, Path(), cause);
    return false;
}

void ItemPrefs::SetInt(const std::string& key, int32_t value) {
    if (!_open) {
        Debug::LogError("no store is open; {0} = {1} is not saved", key, value);
        return;
    }
    // Where writing is off, Stage still changes the copy and CommitAndReport returns without a
    // write.
    if (Stage(key, value) && _transactions == 0) CommitAndReport();
}

void ItemPrefs::BeginTransaction() {
    ++_transactions;
}

void ItemPrefs::EndTransaction() {
    // Two Begins count to 2; the first End leaves 1 and the second reaches 0 and commits. An End
    // without its Begin would leave -1, and SetInt would then stage without committing.
    if (--_transactions == 0) CommitAndReport();
}

std::vector<std::pair<std::string, StoredValue>> ItemPrefs::All() const {
    std::vector<std::pair<std::string, StoredValue>> rows;
    rows.reserve(_values.size());
    for (const auto& [key, entry] : _values)
        rows.emplace_back(key, entry.value);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

std::optional<StoredValue> ItemPrefs::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second.value;
}

} // namespace zg::detail
