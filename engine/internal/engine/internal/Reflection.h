#pragma once
// Reflection reaches the registered members of live objects by name, with
// values as JSON: the automation driver, tools, scene bindings and tests use it;
// the game never does (it calls its own code). Every value converts through the
// one reader and writer the scene loader uses, so what Get writes, Set takes
// back unchanged, and a bad value is refused in the loader's words, naming the
// member: "Holder.speed: expected a number, got a string". Nothing here throws;
// a refused Set or Call changes nothing.
//
// Values by kind: bool, int (32 bits), float (finite), string, [x, y],
// [x, y, z], colour ([r, g, b, a], or "#rrggbb[aa]" when set), enum by name,
// object and component references as the object's own path from its scene
// root ("Spawner/Born"; "Doors/Door[1]" for the second of its name, see
// ObjectPath) or null, prefabs and assets by name or null, arrays, structs
// as objects, and typed-object lists as [{"type": ..., fields...}]. A reference
// that is set resolves in the scene of the component it is set on (statics: in
// the active scene, then among the objects kept across loads).

#include "engine/Reflect.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zg {

using Json = nlohmann::ordered_json;

class Reflection {
public:
    // Fields of a live component.
    static bool Get(const Component& c, const std::string& field, Json& out, std::string& error);
    static bool Set(Component& c, const std::string& field, const Json& value, std::string& error);
    // Calls a registered method with args, an array of its arguments; result is
    // what it returned, null for nothing.
    static bool Call(Component& c, const std::string& method, const Json& args, Json& result,
                     std::string& error);

    // Static members of a registered type ("AdsUI", "Countdown0").
    static bool GetStatic(const std::string& type, const std::string& field, Json& out, std::string& error);
    static bool SetStatic(const std::string& type, const std::string& field, const Json& value,
                          std::string& error);
    static bool CallStatic(const std::string& type, const std::string& method, const Json& args, Json& result,
                           std::string& error);
};

} // namespace zg
