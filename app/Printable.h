#pragma once
// Printable shows text from the store or the command line, which may come from
// any program, on one line: control bytes become escapes ("\x01") and a long
// value is cut after 200 bytes with "...". Every message of the command line
// that repeats such text goes through it.

#include <string>

namespace zg {

std::string Printable(const std::string& text);

} // namespace zg
