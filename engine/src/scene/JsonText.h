#pragma once
// JsonText turns the text of a scene, prefab, material or project file into a
// JSON document, whether the text came from a file or from memory, and never
// throws. What the JSON library would refuse with an exception, or would let
// grow without bound, becomes data or one plain message:
//  - a number too large for a double ("1e999", a 400-digit integer) is kept in
//    the document as an infinity, so the field that holds it is refused like
//    any other bad value, with the file, the object path and the field;
//  - nesting deeper than MaxDepth is refused at its line and column, so no
//    reader of a document recurses without bound;
//  - a syntax error gives its line and column, and echoes at most a short,
//    printable piece of the input.
// When asked, it keeps where the value of each object member starts, for the
// readers whose messages give a line and column (materials, the project).

#include "engine/internal/Reflection.h"

#include <map>
#include <string>

namespace zg::detail {

class JsonText {
public:
    static constexpr size_t MaxDepth = 1024;

    explicit JsonText(bool keepPositions = false) : _keepPositions(keepPositions) {}

    // False with "syntax error at line L, column C: ..." (or the depth) in error.
    bool Parse(const std::string& text, Json& out, std::string& error);
    // A settings file's text: JSON whose top is an object; errors start with "file: ".
    bool ParseObject(const std::string& text, const std::string& file, Json& out, std::string& error);

    // "line L, column C" of the value of the member at pointer ("/color",
    // "/floats/_Speed"), as the last Parse read it; empty when unknown.
    std::string Where(const std::string& pointer) const;

    // A pointer's next step: "/" and the key, escaped as JSON pointers are.
    static std::string Step(const std::string& key);

private:
    bool _keepPositions;
    std::string _text;
    // Where each member's key ends, by the member's pointer.
    std::map<std::string, size_t> _keyEnds;
};

} // namespace zg::detail
