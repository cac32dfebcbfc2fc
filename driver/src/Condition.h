#pragma once
// Condition is what `expect` checks and `wait_until` waits for, read from the
// request's own arguments. It is exactly one of:
//   {scene: NAME}                         the active scene is NAME
//   {timeScale: x}                        the game's time scale is x (0: paused)
//   {path, exists: bool}                  there is (or is not) an object at path
//   {path, active: bool}                  the object is active in the hierarchy (it and its parents)
//   {path, children: n}                   the object has n children
//   {path?, component?, field?, equals: value | contains: text}
//       a value (as `get` reads it), or without component and field the
//       object's text (as `text` reads it), equal to value or containing text;
//   {key, equals: value | contains: text}  the value the store holds for key.
// Equality is JSON equality, with numbers equal when they agree to float
// precision, so a float field equals the number it was set to. An object that
// is missing fails every condition but {exists: false}, and says so.

#include "driver/RequestParser.h"

#include "SceneProbe.h"

#include <string>

namespace zg::driver {

class Condition {
public:
    // False with the reason when the arguments make no condition.
    bool Parse(const Json& request, std::string& error);
    // Whether it holds now; found says what was there instead.
    bool Holds(std::string& found) const;
    // "Canvas/GameUI/Setup to be active"
    const std::string& expected() const { return _expected; }

    // The argument names a condition may use.
    static const char* const Arguments[];

private:
    enum class Kind { Scene, TimeScale, Exists, Active, Children, Equals, Contains };
    Kind _kind = Kind::Scene;
    SceneProbe::Subject _subject;
    std::string _key; // a store key, when the value is the store's
    Json _value;
    std::string _expected;
};

} // namespace zg::driver
