// Any bytes as a recording, read as --replay reads one (the ads setting
// checked as --ads checks it), and the same bytes as the input events of one
// frame of a recording that is otherwise whole, so that the event reader is
// reached without a head line to find first. Nothing may crash or run away,
// and a refusal always says why.

#include "driver/Replayer.h"

#include "sdk/AdsConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const char* const kHead = R"({"recording":"zguard","version":1,"seed":3,"ads":"","scene":"GameGuard",)"
                          R"("language":10,"screen":[540.0,960.0],"store":{"ItemLock0":1}})";
const char* const kEnd = R"({"end":{"frames":1,"scene":"GameGuard"}})";

void ReadOrSayWhy(const std::string& text) {
    zg::driver::Replayer replayer(&zg::sdk::AdsConfig::Check);
    std::istringstream in(text);
    std::string error;
    if (replayer.Read(in, "fuzz", error)) {
        const zg::Vector2 screen = replayer.screen();
        if (!(screen.x >= 1 && screen.x <= 65536 && screen.y >= 1 && screen.y <= 65536)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadOrSayWhy(text);
    ReadOrSayWhy(std::string(kHead) + "\n{\"frame\":1,\"dt\":0.0166,\"input\":" + text + "}\n" + kEnd + "\n");
    return 0;
}
