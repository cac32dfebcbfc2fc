#pragma once
// ScriptRunner runs a driver script: requests one JSON object a line, with
// blank lines and '#' comments skipped. Every line is checked before the first
// one runs, so a typo never leaves a run half done: a malformed line (not JSON,
// not a request, an unknown command or argument, over the length limit) is
// reported as "FILE:LINE: why" and nothing runs. Then each request runs in
// turn and its reply is printed as one line; the run stops at the first
// request that fails (a failed expect or wait says what it expected and what
// it found) or at quit.
//
// Exit codes: 0 every request succeeded, 1 one failed, 2 the script is
// malformed or cannot be read.

#include "driver/RequestParser.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace zg::driver {

class Driver;

class ScriptRunner {
public:
    struct Line {
        int number;
        Json request;
    };

    // False with "name:LINE: why" for the first malformed line.
    static bool Read(std::istream& in, const std::string& name, std::vector<Line>& lines, std::string& error);
    // Runs checked lines, replies to out; the failure, with its line, to err.
    static int Run(Driver& driver, const std::vector<Line>& lines, const std::string& name, std::ostream& out,
                   std::ostream& err);
};

} // namespace zg::driver
