// DriverServer in a browser page: the page is the transport. Start installs
// Module.zguardDriver(request), which the page offers as window.zguard.driver:
// it queues the request as one line and returns a promise of its reply; Serve answers the lines queued since
// the last frame, in order, between frames, as the socket's lines are answered on the desktop. Only scripts
// of the page itself can call it, so there is no token: whoever can run code in the page owns the game
// already. A reply to `screenshot` carries the picture as a PNG data address ("png"), since a page cannot
// read the file the driver wrote.

#include "driver/DriverServer.h"

#include "driver/Driver.h"

#include <emscripten.h>

#include <cstdlib>

namespace zg::driver {
namespace {

// clang-format off
EM_JS(void, zg_page_driver_install, (), {
    const queue = [];
    const waiting = [];
    Module.zguardDriverQueue = queue;
    Module.zguardDriverWaiting = waiting;
    const driver = (request) => new Promise((resolve) => {
        let line;
        try {
            line = typeof request === "string" ? request : JSON.stringify(request);
        } catch (e) {
            resolve({ ok: false, error: "the request cannot be sent as JSON: " + e.message });
            return;
        }
        queue.push({ line, resolve });
    });
    Module.zguardDriver = driver;
    if (Module.onDriverReady) Module.onDriverReady(driver);
});

EM_JS(char*, zg_page_driver_take, (), {
    const queue = Module.zguardDriverQueue;
    if (!queue || queue.length === 0) return 0;
    const next = queue.shift();
    Module.zguardDriverWaiting.push(next.resolve);
    const size = lengthBytesUTF8(next.line) + 1;
    const text = _malloc(size);
    stringToUTF8(next.line, text, size);
    return text;
});

EM_JS(void, zg_page_driver_answer, (const char* text), {
    const resolve = Module.zguardDriverWaiting.shift();
    let reply = JSON.parse(UTF8ToString(text));
    if (reply.ok && reply.result && typeof reply.result.path === "string" && (reply.result.file || "").toLowerCase().endsWith(".png")) {
        try {
            const bytes = FS.readFile(reply.result.path);
            let binary = "";
            for (let i = 0; i < bytes.length; i += 0x8000)
                binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            reply.result.png = "data:image/png;base64," + btoa(binary);
        } catch (e) {
            reply.result.pngError = "cannot read " + reply.result.path + ": " + e.message;
        }
    }
    if (resolve) resolve(reply);
});

EM_JS(int, zg_page_driver_count, (), {
    return Module.zguardDriverQueue ? Module.zguardDriverQueue.length : 0;
});
// clang-format on

} // namespace

class DriverServer::Impl {};

DriverServer::DriverServer() = default;
DriverServer::DriverServer(const Limits&) {}
DriverServer::~DriverServer() = default;

bool DriverServer::Start(uint16_t, std::string&) {
    zg_page_driver_install();
    return true;
}

uint16_t DriverServer::port() const {
    return 0;
}

const std::string& DriverServer::token() const {
    static const std::string none;
    return none;
}

DriverServer::Load DriverServer::load() const {
    return Load{0, static_cast<size_t>(zg_page_driver_count())};
}

bool DriverServer::Wait(std::chrono::milliseconds) {
    return zg_page_driver_count() > 0;
}

int DriverServer::Serve(Driver& driver) {
    int answered = 0;
    while (!driver.quitRequested()) {
        char* line = zg_page_driver_take();
        if (!line) break;
        const Json reply = driver.Handle(line);
        std::free(line);
        zg_page_driver_answer(Driver::Dump(reply).c_str());
        ++answered;
    }
    return answered;
}

void DriverServer::Stop() {}

} // namespace zg::driver
