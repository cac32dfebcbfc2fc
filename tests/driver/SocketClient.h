#pragma once
// A plain TCP client of the driver's socket for tests: connects to 127.0.0.1,
// sends bytes (the hello the socket wants first among them) and reads reply
// lines with a time limit, so a test never hangs on a server that went quiet.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zg::test {

class SocketClient {
public:
    // receiveBuffer: bytes the kernel may hold for it unread, 0 for its own choice.
    explicit SocketClient(uint16_t port, int receiveBuffer = 0) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = _fd >= 0 && ::connect(_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~SocketClient() { Close(); }
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // False once the server has gone (no signal is raised for it).
    bool Send(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // The first line the socket takes; true once it is answered ok.
    bool Hello(const std::string& token) {
        return Send(R"({"cmd": "hello", "token": ")" + token + "\"}\n") &&
               Line().value_or("").find(R"("ok":true)") != std::string::npos;
    }
    // The next line without its newline; nothing at the end of the stream or
    // when timeoutMs passes without one (ended says which).
    std::optional<std::string> Line(int timeoutMs = 10000) {
        for (;;) {
            const size_t newline = _buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                return line;
            }
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ended = true;
                return std::nullopt;
            }
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    void Close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

    bool connected = false;
    bool ended = false;

private:
    int _fd = -1;
    std::string _buffer;
};

} // namespace zg::test
