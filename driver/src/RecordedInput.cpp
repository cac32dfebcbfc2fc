/*
 * Turns a single input event into a JSON object and back, so that recordings can store input and
 * replays can push it again. Both directions look names up in the same two tables, one for event
 * kinds and one for keys, which keeps the written and the accepted spelling the same. The kind
 * decides which other members an object carries, and reading refuses an object that lacks one of
 * them or holds it in the wrong form.
 */
#include "RecordedInput.h"

#include <cmath>
#include <limits>

namespace zg::driver {
namespace {

using Kind = detail::InputEvent::Kind;

const std::pair<const char*, Kind> kKinds[] = {{"down", Kind::PointerDown}, {"move", Kind::PointerMove},
                                               {"up", Kind::PointerUp},     {"scroll", Kind::Scroll},
                                               {"keydown", Kind::KeyDown},  {"keyup", Kind::KeyUp}};
// A key has to be listed here to survive a round trip: Write gives no "key" for a code that is
// missing from the table, and Read refuses a key event without one.
const std::pair<const char*, KeyCode> kRecordedKeys[] = {{"Escape", KeyCode::Escape},
                                                         {"Back", KeyCode::Back},
                                                         {"Return", KeyCode::Return},
                                                         {"Space", KeyCode::Space},
                                                         {"None", KeyCode::None}};

// The range is checked on the doubles before the cast, because converting a double outside float's
// range is undefined. 1e39 is refused, for example. On failure out keeps its old value.
bool Pair(const Json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    const double x = v[0].get<double>(), y = v[1].get<double>();
    const double most = std::numeric_limits<float>::max();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > most || std::fabs(y) > most) return false;
    out = Vector2{static_cast<float>(x), static_cast<float>(y)};
    return true;
}

} // namespace

Json RecordedInput::Write(const detail::InputEvent& e) {
    Json out = Json::object();
    for (const auto& [name, kind] : kKinds)
        if (kind == e.kind) out["e"] = name;
    switch (e.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
        out["at"] = Json::array({e.position.x, e.position.y});
        out["p"] = e.pointer;
        break;
    case Kind::Scroll:
        out["by"] = Json::array({e.scroll.x, e.scroll.y});
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        for (const auto& [name, key] : kRecordedKeys)
            if (key == e.key) {
                out["key"] = name;
                break;
            }
        break;
    }
    return out;
}

// Fills e while it parses, so after a false return e may already hold a new kind or position and
// should be dropped.
bool RecordedInput::Read(const Json& v, detail::InputEvent& e, std::string& error) {
    // The message only for an event that does not read: a replay reads thousands that do.
    const auto fail = [&] {
        error =
            "not an input event: " + v.dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 200);
        return false;
    };
    if (!v.is_object() || !v.contains("e") || !v["e"].is_string()) return fail();
    const std::string name = v["e"].get<std::string>();
    bool known = false;
    for (const auto& [n, kind] : kKinds)
        if (name == n) {
            e.kind = kind;
            known = true;
        }
    if (!known) return fail();
    switch (e.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp: {
        int64_t pointer = 0;
        // Each contains comes before its v[...], since indexing a const object by a key it lacks
        // is undefined. The limit of 1000 also makes the narrowing to int32_t below lossless.
        if (!v.contains("at") || !Pair(v["at"], e.position) || !v.contains("p") ||
            !RequestParser::Integer(v["p"], 0, 1000, pointer))
            return fail();
        e.pointer = static_cast<int32_t>(pointer);
        break;
    }
    case Kind::Scroll:
        if (!v.contains("by") || !Pair(v["by"], e.scroll)) return fail();
        break;
    case Kind::KeyDown:
    case Kind::KeyUp: {
        if (!v.contains("key") || !v["key"].is_string()) return fail();
        bool found = false;
        for (const auto& [n, key] : kRecordedKeys)
            if (v["key"].get<std::string>() == n) {
                e.key = key;
                found = true;
            }
        if (!found) return fail();
        break;
    }
    }
    error.clear();
    return true;
}

} // namespace zg::driver
