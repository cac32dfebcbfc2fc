/*
 * Plays a script of JSON requests, one to a line: Read parses and checks them without executing
 * any, then Run executes them in order and stops at the first failed reply.
 */
#include "driver/ScriptRunner.h"

#include "driver/Driver.h"

#include <istream>
#include <ostream>

namespace zg::driver {

bool ScriptRunner::Read(std::istream& in, const std::string& name, std::vector<Line>& lines,
                        std::string& error) {
    std::string text;
    int number = 0;
    while (RequestParser::ReadLine(in, text)) {
        ++number;
        // Counted before it is skipped, so a bad request after two blank lines is still reported
        // as name:3.
        if (RequestParser::IsBlank(text)) continue;
        Json request, id;
        std::string why;
        if (!RequestParser::Parse(text, request, id, why) || !Driver::Check(request, why)) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        lines.push_back(Line{number, std::move(request)});
    }
    // A read error can end the loop just as the end of input does; bad() tells them apart.
    if (in.bad()) {
        error = name + ": cannot be read";
        return false;
    }
    return true;
}

int ScriptRunner::Run(Driver& driver, const std::vector<Line>& lines, const std::string& name,
                      std::ostream& out, std::ostream& err) {
    for (const Line& line : lines) {
        const Json id = line.request.contains("id") ? line.request["id"] : Json();
        const Json reply = driver.Execute(line.request, id);
        out << Driver::Dump(reply) << "\n" << std::flush;
        if (!reply["ok"].get<bool>()) {
            err << name << ":" << line.number << ": " << reply["error"].get<std::string>() << "\n";
            return 1;
        }
        // Later lines are left unrun, and the result is still 0.
        if (driver.quitRequested()) break;
    }
    return 0;
}

} // namespace zg::driver
