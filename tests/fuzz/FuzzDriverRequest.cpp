// Any bytes as a driver request line, and as a whole script: the line is read
// by the parser the socket and scripts share, and when it makes a request that
// runs no frames it is answered against the home scene; the bytes are also read
// as a script. A reply is always a reply; nothing may crash.

#include "driver/Driver.h"
#include "driver/GameLoop.h"
#include "driver/RequestParser.h"
#include "driver/ScriptRunner.h"

#include "engine/Engine.h"
#include "game/Scripts/GameComponents.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zg::driver::Json;

// Frames are never asked for: requests that would run them are only parsed.
class NoFrames final : public zg::driver::GameLoop {
public:
    bool Frame() override { return false; }
    bool Picture(std::vector<uint8_t>&, int&, int&, std::string& error) override {
        error = "no pictures here";
        return false;
    }
};

zg::driver::Driver& World() {
    static zg::Engine* engine = [] {
        zg::RegisterAllComponents();
        zg::Engine* e = new zg::Engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
        std::string error;
        if (!e->LoadSceneNow("GameGuard", error)) {
            std::fprintf(stderr, "fuzz: %s\n", error.c_str());
            std::abort();
        }
        return e;
    }();
    static NoFrames loop;
    static zg::driver::Driver driver(*engine, loop);
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::set<std::string> instant = {"scene", "tree",   "get", "set",   "call",
                                                  "text",  "expect", "log", "prefs", "ads"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json request, id;
    std::string error;
    if (zg::driver::RequestParser::Parse(text, request, id, error) &&
        zg::driver::Driver::Check(request, error) && instant.count(request["cmd"].get<std::string>())) {
        const Json reply = World().Execute(request, id);
        if (!reply.is_object() || !reply["ok"].is_boolean()) std::abort();
        zg::driver::Driver::Dump(reply);
    }
    std::istringstream script(text);
    std::vector<zg::driver::ScriptRunner::Line> lines;
    zg::driver::ScriptRunner::Read(script, "fuzz", lines, error);
    return 0;
}
