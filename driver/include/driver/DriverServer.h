#pragma once
// DriverServer is the driver's socket: newline-delimited JSON requests over
// TCP, listening on 127.0.0.1 only. Clients may come one after another or
// several at once; each gets its replies in the order of its requests.
//
// Its thread (Asio, one io_context) only reads and writes lines: it cuts the
// bytes into lines and queues them; the main thread answers them between
// frames (Serve), and the replies go back to the client that asked. The
// limits keep a bad client from harming the game:
//  - a line longer than maxLine is refused with an error reply and the rest of
//    it is skipped, up to its newline;
//  - a client whose unread replies pass maxUnsent bytes is dropped;
//  - a client with maxWaiting requests not yet answered is not read from until
//    some are, so a flood of requests costs memory for those only;
//  - more than maxClients at once (not counting those that are leaving): the
//    next one is told so and closed.
// Stop (also on destruction) sends what was answered, for at most a second,
// closes every connection and joins the thread: nothing is left running.

#include "driver/RequestParser.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zg::driver {

class Driver;

class DriverServer {
public:
    struct Limits {
        size_t maxLine = RequestParser::MaxLine;
        size_t maxUnsent = size_t{8} << 20;
        size_t maxWaiting = 64;
        size_t maxClients = 32;
    };

    DriverServer();
    explicit DriverServer(const Limits& limits);
    ~DriverServer();
    DriverServer(const DriverServer&) = delete;
    DriverServer& operator=(const DriverServer&) = delete;

    // Listens on 127.0.0.1:port, port 0 for a free one; false with the reason.
    bool Start(uint16_t port, std::string& error);
    uint16_t port() const;

    // Main thread: true once a request waits, false when timeout passed first.
    bool Wait(std::chrono::milliseconds timeout);
    // Main thread: answers the requests waiting, in the order they came, and
    // returns how many; stops early once the driver was asked to quit.
    int Serve(Driver& driver);

    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace zg::driver
