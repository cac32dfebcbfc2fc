/*
 * Decides whether a condition from a request holds in the running game. Parse checks the request
 * and stores the kind, the subject and the wanted value, along with a sentence saying what was
 * expected. Holds then reads the game through SceneProbe, the engine or the store and says what it
 * found. The Driver parses once and may call Holds after each frame while it waits, so Holds keeps
 * nothing between calls. A Condition whose Parse returned false may be half filled and is not to
 * be asked.
 */
#include "Condition.h"

#include "SceneProbe.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace zg::driver {
namespace {

// The exact test comes first because two equal infinities would differ by NaN below. The tolerance
// is 1e-6 up to a magnitude of 1 and grows with the number above that. The float nearest 0.1 is
// off by about 1.5e-9 and passes; near 1000 the slack is about 0.001.
bool SameNumber(double a, double b) {
    if (a == b) return true;
    // Float precision: a field set to 0.1 reads back as the float nearest 0.1.
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Numbers are compared with tolerance at whatever depth they stand, which plain JSON equality
// would not do. Kinds that do not match, such as true and 1, reach the last line and are unequal.
bool Same(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return SameNumber(a.get<double>(), b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With the sizes equal, finding each key of a in b is enough: b has no room for a key that
        // a lacks. Key order does not matter.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const Json::const_iterator other = b.find(it.key());
            if (other == b.end() || !Same(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

// The null at the end is what FindCommand stops at when it copies these names into the arguments
// of expect and wait_until. A name Parse learns to read must be added here too, or Driver::Check
// refuses it before Parse runs.
const char* const Condition::Arguments[] = {"path",      "component", "field",  "scene",
                                            "timeScale", "exists",    "active", "children",
                                            "equals",    "contains",  "key",    nullptr};

bool Condition::Parse(const Json& r, std::string& error) {
    const char* const kinds[] = {"scene", "timeScale", "exists", "active", "children", "equals", "contains"};
    int given = 0;
    // Presence is what counts, even of a null: {exists: null} is one kind given and fails later
    // for not being a boolean. {path, exists, active} counts 2 and is refused here.
    for (const char* k : kinds)
        given += r.contains(k) ? 1 : 0;
    if (given != 1) {
        error = "a condition is one of scene, timeScale, exists, active, children, equals or contains; " +
                (given == 0 ? std::string("none was given") : std::to_string(given) + " were given");
        return false;
    }
    // The types are settled before the values are taken, since get<std::string>() throws on
    // another type. The contains test guards operator[], which on a const Json must not be given a
    // missing key.
    for (const char* name : {"path", "component", "field", "key"}) {
        if (!r.contains(name)) continue;
        if (!r[name].is_string()) {
            error = std::string(name) + ": expected a string, got " + SceneProbe::Show(r[name]);
            return false;
        }
    }
    _subject.path = r.contains("path") ? r["path"].get<std::string>() : "";
    _subject.component = r.contains("component") ? r["component"].get<std::string>() : "";
    _subject.field = r.contains("field") ? r["field"].get<std::string>() : "";
    _key = r.contains("key") ? r["key"].get<std::string>() : "";
    // {key, equals: 451} passes; adding a path, or using key with exists, is refused, as the value
    // would have two sources or none.
    if (r.contains("key") && (!(r.contains("equals") || r.contains("contains")) || r.contains("path") ||
                              r.contains("component") || r.contains("field"))) {
        error = "key goes alone with equals or contains";
        return false;
    }
    const std::string& path = _subject.path;

    if (r.contains("scene")) {
        if (!r["scene"].is_string()) {
            error = "scene: expected a scene name, got " + SceneProbe::Show(r["scene"]);
            return false;
        }
        _kind = Kind::Scene;
        _value = r["scene"];
        _expected = "the scene to be " + SceneProbe::Quoted(_value.get<std::string>());
        return true;
    }
    if (r.contains("timeScale")) {
        // Written as not (x >= 0) so that a NaN is refused as well.
        if (!r["timeScale"].is_number() || !(r["timeScale"].get<double>() >= 0)) {
            error = "timeScale: expected a number from 0 up, got " + SceneProbe::Show(r["timeScale"]);
            return false;
        }
        _kind = Kind::TimeScale;
        _value = r["timeScale"];
        _expected = fmt::format("the time scale to be {:g}", _value.get<double>());
        return true;
    }
    if (r.contains("equals") || r.contains("contains")) {
        // A path alone means the object's text, and a component with a field but no path means a
        // static field. An empty key counts as no key, so {key: "", equals: 1} ends here.
        if (path.empty() && _key.empty() && (_subject.component.empty() || _subject.field.empty())) {
            error = "equals and contains need a path, or a component and a field for a static field";
            return false;
        }
        if (!_subject.component.empty() && _subject.field.empty()) {
            error = "a component needs a field";
            return false;
        }
        // Path A, component B and field c give "A B.c"; without the component "A c", without the
        // path "B.c", and with the path alone "A text". A key replaces the whole of it.
        std::string what = path;
        if (!_subject.component.empty()) what += (what.empty() ? "" : " ") + _subject.component;
        if (!_subject.field.empty()) what += (_subject.component.empty() ? " " : ".") + _subject.field;
        if (_subject.field.empty()) what += " text";
        if (!_key.empty()) what = "the stored " + SceneProbe::Quoted(_key);
        if (r.contains("equals")) {
            _kind = Kind::Equals;
            _value = r["equals"];
            _expected = what + " to equal " + SceneProbe::Show(_value);
        } else {
            if (!r["contains"].is_string()) {
                error = "contains: expected a text, got " + SceneProbe::Show(r["contains"]);
                return false;
            }
            _kind = Kind::Contains;
            _value = r["contains"];
            _expected = what + " to contain " + SceneProbe::Show(_value);
        }
        return true;
    }
    if (path.empty()) {
        error = "exists, active and children need a path";
        return false;
    }
    if (!_subject.component.empty() || !_subject.field.empty()) {
        error = "component and field go with equals or contains";
        return false;
    }
    if (r.contains("children")) {
        const Json& n = r["children"];
        // The integer test has to come before the reads. A count written as 2.0 is a float to the
        // JSON library and is refused, unlike the whole numbers the Driver reads through Args.
        if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > 1000000000) {
            error = "children: expected a whole number of children, got " + SceneProbe::Show(n);
            return false;
        }
        _kind = Kind::Children;
        _value = n;
        _expected = SceneProbe::Quoted(path) + " to have " + std::to_string(n.get<int64_t>()) + " children";
        return true;
    }
    // The other kinds have returned by now and exactly one was given, so what is left is exists or
    // active.
    const char* name = r.contains("exists") ? "exists" : "active";
    if (!r[name].is_boolean()) {
        error = std::string(name) + ": expected true or false, got " + SceneProbe::Show(r[name]);
        return false;
    }
    _value = r[name];
    const bool yes = _value.get<bool>();
    if (r.contains("exists")) {
        _kind = Kind::Exists;
        _expected =
            yes ? "an object at " + SceneProbe::Quoted(path) : "no object at " + SceneProbe::Quoted(path);
    } else {
        _kind = Kind::Active;
        _expected = SceneProbe::Quoted(path) + (yes ? " to be active" : " to be inactive");
    }
    return true;
}

// Found is set on each way out, whether the condition holds or not, because the Driver puts it in
// its message when an expectation fails or a wait runs out.
bool Condition::Holds(std::string& found) const {
    Engine* engine = Engine::Current();
    if (!engine) {
        found = "no game running";
        return false;
    }
    if (_kind == Kind::Scene) {
        found = "the scene " + SceneProbe::Quoted(engine->activeScene().name());
        return engine->activeScene().name() == _value.get<std::string>();
    }
    if (_kind == Kind::TimeScale) {
        found = fmt::format("it {:g}", Time::timeScale);
        return SameNumber(Time::timeScale, _value.get<double>());
    }
    std::string error;
    if (_kind == Kind::Equals || _kind == Kind::Contains) {
        Json value;
        // The key is tried first: a key condition has an empty field too and would otherwise be
        // taken for an object's text.
        if (!_key.empty()) {
            const std::optional<StoredValue> stored = PlayerPrefs::Find(_key);
            if (!stored)
                error = "no key " + SceneProbe::Quoted(_key);
            else if (std::optional<int32_t> i = stored->AsInt())
                value = *i;
            else
                error = "a value that is not a 32-bit integer";
        } else if (_subject.field.empty()) {
            GameObject* obj = SceneProbe::Find(_subject.path, error);
            std::string text;
            if (obj && SceneProbe::TextOf(*obj, text, error)) value = text;
        } else {
            SceneProbe::Read(_subject, value, error);
        }
        // A reason means nothing was read. Value is still null in that case and would match an
        // expected null if it were compared.
        if (!error.empty()) {
            found = error;
            return false;
        }
        found = SceneProbe::Show(value);
        if (_kind == Kind::Equals) return Same(value, _value);
        // A string is searched as it is, without what Show may put around it. Another value is
        // searched as shown, so a stored 451 contains "45".
        const std::string text = value.is_string() ? value.get<std::string>() : found;
        return text.find(_value.get<std::string>()) != std::string::npos;
    }
    GameObject* obj = SceneProbe::Find(_subject.path, error);
    // This comes before the check for a missing object because here a missing object can be the
    // right answer: with exists false, a null obj makes the condition hold.
    if (_kind == Kind::Exists) {
        found = obj ? "an object there" : error;
        return (obj != nullptr) == _value.get<bool>();
    }
    if (!obj) {
        found = error;
        return false;
    }
    if (_kind == Kind::Active) {
        found = obj->activeInHierarchy() ? "it active" : "it inactive";
        return obj->activeInHierarchy() == _value.get<bool>();
    }
    const int children = obj->transform().childCount();
    found = std::to_string(children) + (children == 1 ? " child" : " children");
    return children == _value.get<int64_t>();
}

} // namespace zg::driver
