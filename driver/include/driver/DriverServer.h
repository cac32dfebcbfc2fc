#pragma once
// DriverServer is the driver's socket: newline-delimited JSON requests over
// TCP, listening on 127.0.0.1 only, and answering its owner only. Start makes
// a random token, which the app writes to a file only its user can read; a
// client's first line must be {"cmd": "hello", "token": TOKEN} (an "id" may
// come with it), answered at once. A first line that is anything else (not
// JSON, another command, a wrong token, an HTTP request, longer than MaxHello)
// or none within helloWithin gets one error reply and the connection is
// closed: another user, or a web page's request to the port, drives nothing.
// After its hello, clients may come one after another or several at once;
// each gets its replies in the order of its requests.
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
//  - a client that has gone (it closed its side, or its connection broke) is
//    answered no more: its requests still waiting are dropped, so clients that
//    ask and leave cost the game no frames;
//  - maxClients connections at once, counting those before their hello and
//    those being closed: the next one is told so and closed at once, and holds
//    nothing. Reads go through one buffer of the server's, so a connection
//    costs little more than its unanswered lines.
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
    // The longest first line: a hello is short, and a stranger's bytes are not kept.
    static constexpr size_t MaxHello = 1024;

    struct Limits {
        size_t maxLine = RequestParser::MaxLine;
        size_t maxUnsent = size_t{8} << 20;
        size_t maxWaiting = 64;
        size_t maxClients = 32;
        std::chrono::milliseconds helloWithin{5000};
    };
    // What the server holds at a moment: its open connections, and the
    // requests queued for the main thread.
    struct Load {
        size_t connections = 0;
        size_t waiting = 0;
    };

    DriverServer();
    explicit DriverServer(const Limits& limits);
    ~DriverServer();
    DriverServer(const DriverServer&) = delete;
    DriverServer& operator=(const DriverServer&) = delete;

    // Makes the token and listens on 127.0.0.1:port, port 0 for a free one;
    // false with the reason.
    bool Start(uint16_t port, std::string& error);
    uint16_t port() const;
    // 32 hexadecimal digits from the system's random source, for the hello.
    const std::string& token() const;
    // Any thread.
    Load load() const;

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
