/*
 * Drives the JSON library's SAX parser over a text and builds the document from its events. The
 * iterator writes its place to a cursor in Parse, and the builder reads that cursor to locate
 * keys, depth errors and marked numbers. When the library stops at a number too large for a
 * double, Parse swaps such literals for blank strings in a copy and reads the copy, where the
 * builder knows them by their end offsets. The swap keeps lengths, so offsets from either pass fit
 * the original text, and Where relies on this when it looks up a key end.
 */
#include "scene/JsonText.h"

#include "scene/JsonValues.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace zg::detail {
namespace {

// Reads the text and tells the builder how far the parser has read, so that
// events and errors of the builder have a place in the text.
class TrackedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedIterator(const char* at, const char** cursor) : _at(at), _cursor(cursor) {}
    reference operator*() const { return *_at; }
    TrackedIterator& operator++() {
        *_cursor = ++_at;
        return *this;
    }
    TrackedIterator operator++(int) {
        TrackedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedIterator& o) const { return _at == o._at; }
    bool operator!=(const TrackedIterator& o) const { return _at != o._at; }

private:
    const char* _at;
    // Points at a variable outside the iterator, because the library takes iterators by value:
    // each copy that moves still reports to the same place.
    const char** _cursor;
};

// A number literal too large for a double, replaced in the text by a string
// of the same length (so every other place stays where it was): where that
// string ends, and its sign.
struct Overflow {
    // Byte offsets, with end one past the closing quote. The cursor stands there when the string
    // event arrives, so end identifies the mark.
    size_t start, end;
    bool negative;
};

// Walks the text outside strings, where in valid JSON a digit or minus sign can only begin a
// number. In [1, 1e999] the literal at offset 4 ends at 9, so it becomes a quote, three spaces and
// a quote, with the mark {4, 9, false}. Marks come out in text order, which the builder counts on.
std::vector<Overflow> MarkOverflows(std::string& text) {
    std::vector<Overflow> marks;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        while (end < text.size() &&
               std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
            ++end;
        std::string literal = text.substr(i, end - i);
        double d = std::strtod(literal.c_str(), nullptr);
        if (std::isinf(d) && end - i >= 2) {
            text.replace(i, end - i, "\"" + std::string(end - i - 2, ' ') + "\"");
            marks.push_back(Overflow{i, end, d < 0});
        }
        i = end - 1;
    }
    return marks;
}

std::string LineColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The JSON library's SAX events, built into a document as its own parser
// would, with the depth counted and the marked overflows turned back into
// infinities.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Builder(Json& root, const char* begin, const char* const* cursor, const std::vector<Overflow>& marks,
            std::map<std::string, size_t>* keyEnds)
        : _root(root), _begin(begin), _cursor(cursor), _marks(marks), _keyEnds(keyEnds) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool b) { return Add(b); }
    bool number_integer(number_integer_t n) { return Add(n); }
    bool number_unsigned(number_unsigned_t n) { return Add(n); }
    bool number_float(number_float_t d, const string_t&) { return Add(d); }
    bool binary(binary_t&) { return Add(nullptr); }
    bool string(string_t& s) {
        if (AtMark()) {
            const bool negative = _marks[_nextMark++].negative;
            return Add(negative ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity());
        }
        return Add(std::move(s));
    }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        // A marked literal in the place of a key is a string only because of the swap, so it is
        // refused here as the number it was.
        if (AtMark())
            return Stop("syntax error at " + Here(_marks[_nextMark].start) +
                        ": expected a key string, got a number");
        if (_keyEnds) {
            // Cut back to the enclosing object's own pointer first, since _pointer may still hold
            // the last path built beneath it.
            _pointer.resize(_frames.back().pointerLength);
            _pointer += JsonText::Step(k);
            (*_keyEnds)[_pointer] = Offset();
        }
        // A repeated key yields the same member again, so its last value replaces the earlier one,
        // as does its position.
        _member = &(*_frames.back().value)[k];
        return true;
    }
    bool parse_error(std::size_t read, const std::string&, const nlohmann::detail::exception& e) {
        // The library's id for a number out of range. No message is set, as Parse either retries
        // with marks or writes its own.
        if (e.id == 406) {
            _overflow = true;
            return false;
        }
        // "[json.exception.parse_error.101] parse error at line 2, column 16: syntax error ..."
        std::string what = e.what();
        size_t at = what.find("column ");
        at = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string detail = at == std::string::npos ? what : what.substr(at + 2);
        // At the last character the parser read.
        return Stop("syntax error at " + Here(read > 0 ? read - 1 : 0) + ": " +
                    JsonValues::Echo(detail, 160));
    }

    bool overflow() const { return _overflow; }
    const std::string& error() const { return _error; }

private:
    struct Frame {
        Json* value;
        size_t pointerLength;
        size_t count = 0;
    };

    size_t Offset() const { return static_cast<size_t>(*_cursor - _begin); }
    std::string Here(size_t offset) const { return LineColumn(std::string_view(_begin, offset), offset); }
    // Marks are met in text order, so testing the next one is enough. The first pass has none.
    bool AtMark() const { return _nextMark < _marks.size() && _marks[_nextMark].end == Offset(); }

    bool Stop(std::string message) {
        _error = std::move(message);
        return false;
    }

    // Where the next value goes: the root, the end of an array, or the member whose key came last.
    Json* Slot() {
        if (_frames.empty()) return &_root;
        Frame& top = _frames.back();
        if (_keyEnds && top.value->is_array()) {
            // Gives keys deeper down their prefix, as in /list/2/name; the element itself gets no
            // entry.
            _pointer.resize(top.pointerLength);
            _pointer += "/" + std::to_string(top.count);
        }
        ++top.count;
        // Appending may move the elements of this array, yet no frame points at one: frames hold
        // open containers only, and an array gets its next value after the one before is closed.
        if (top.value->is_array()) return &top.value->emplace_back();
        return _member;
    }

    template <class V> bool Add(V&& v) {
        *Slot() = Json(std::forward<V>(v));
        return true;
    }

    bool Open(Json empty) {
        // Checked before Slot, so a refused container leaves no empty value behind. With 1024
        // frames open the next bracket fails, and Offset() - 1 is that bracket.
        if (_frames.size() >= JsonText::MaxDepth)
            return Stop(Here(Offset() - 1) + ": arrays and objects nest deeper than " +
                        std::to_string(JsonText::MaxDepth) + " levels");
        Json* slot = Slot();
        *slot = std::move(empty);
        _frames.push_back(Frame{slot, _keyEnds ? _pointer.size() : 0});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    Json& _root;
    const char* _begin;
    const char* const* _cursor;
    const std::vector<Overflow>& _marks;
    size_t _nextMark = 0;
    std::map<std::string, size_t>* _keyEnds;
    std::vector<Frame> _frames;
    Json* _member = nullptr;
    std::string _pointer;
    bool _overflow = false;
    std::string _error;
};

} // namespace

std::string JsonText::Step(const std::string& key) {
    std::string s = "/";
    // Escaping goes character by character, so the ~ of an added ~1 is not escaped again: a/b~c
    // becomes /a~1b~0c.
    for (char c : key) {
        if (c == '~')
            s += "~0";
        else if (c == '/')
            s += "~1";
        else
            s += c;
    }
    return s;
}

bool JsonText::Parse(const std::string& text, Json& out, std::string& error) {
    _keyEnds.clear();
    _text = _keepPositions ? text : std::string();
    std::string patched;
    std::vector<Overflow> marks;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string& input = pass == 0 ? text : patched;
        const char* cursor = input.data();
        Json root;
        Builder builder(root, input.data(), &cursor, marks, _keepPositions ? &_keyEnds : nullptr);
        TrackedIterator first(input.data(), &cursor), last(input.data() + input.size(), &cursor);
        if (Json::sax_parse(first, last, &builder)) {
            // Only a complete document reaches out; after a failure it keeps its old value.
            out = std::move(root);
            return true;
        }
        if (!builder.overflow() || pass == 1) {
            error = builder.overflow() ? "a number too large to hold" : builder.error();
            return false;
        }
        // Rare: only a file with a number too large for a double reads the text twice.
        patched = text;
        marks = MarkOverflows(patched);
        _keyEnds.clear();
    }
    return false;
}

std::string JsonText::Where(const std::string& pointer) const {
    auto it = _keyEnds.find(pointer);
    if (it == _keyEnds.end()) return "";
    // The value starts after the colon that follows the key.
    size_t at = it->second;
    // For {"a" : 5} the key ends at offset 4; the skips pass the space, the colon and the next
    // space to reach offset 7, which is column 8.
    auto skipSpace = [&] {
        while (at < _text.size() && std::string_view(" \t\r\n").find(_text[at]) != std::string_view::npos)
            ++at;
    };
    skipSpace();
    if (at < _text.size() && _text[at] == ':') ++at;
    skipSpace();
    return LineColumn(_text, at);
}

bool JsonText::ParseObject(const std::string& text, const std::string& file, Json& out, std::string& error) {
    std::string err;
    if (!Parse(text, out, err)) {
        error = file + ": " + err;
        return false;
    }
    // By now out already holds the new document, even when it is refused for not being an object.
    if (!out.is_object()) {
        error = file + ": expected an object, got " + JsonValues::Describe(out);
        return false;
    }
    return true;
}

} // namespace zg::detail
