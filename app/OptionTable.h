#pragma once
// OptionTable is the command line's one list of options: each with its name,
// the kind and range of its value, what an error says it needs, and its help
// text. The same table parses the arguments and prints --help, and the
// synopsis names its options through it, so an option is described where it
// is read and nowhere else. A value is checked as it is read (a number in its
// range, a file name that is not empty, settings the ad networks understand),
// then the options are checked together; an error is one line that names the
// option and what it needs.

#include "CliOptions.h"

#include <string>
#include <vector>

namespace zg {

class OptionTable {
public:
    // Parses args into options; false with a message in error.
    static bool Parse(const std::vector<std::string>& args, CliOptions& options, std::string& error);
    // The synopsis, then every option with its help.
    static std::string Usage();
};

} // namespace zg
