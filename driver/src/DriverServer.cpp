#include "driver/DriverServer.h"

#include "driver/Driver.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sys/random.h>

namespace zg::driver {

using asio::ip::tcp;

namespace {

const char* const kHelloFirst =
    "the first request on the driver's socket is {\"cmd\": \"hello\", \"token\": ...} with the game's "
    "driver token (docs/driver.md); closing";

// The same length and bytes, in a time that does not tell how much of a guess was right.
bool SameToken(const std::string& given, const std::string& token) {
    if (given.size() != token.size()) return false;
    unsigned char differ = 0;
    for (size_t i = 0; i < token.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ token[i]);
    return differ == 0;
}

bool MakeToken(std::string& token, std::string& error) {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::string("cannot make the driver's token: ") + std::strerror(errno);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    static const char* const digits = "0123456789abcdef";
    token.clear();
    for (const unsigned char b : bytes) {
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return true;
}

// One line to a socket that will not be kept, without waiting: what the
// kernel takes at once goes, then it is closed.
void SayAndClose(tcp::socket& socket, const std::string& line) {
    asio::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(line), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace

class DriverServer::Impl {
public:
    class Connection;

    // A line for the main thread, or the refusal of one that was too long.
    struct Waiting {
        uint64_t client = 0;
        // Weak, so a queued line does not keep a departed client alive.
        std::weak_ptr<Connection> from;
        std::string line;
        // When not empty, it is the reply and line is not looked at.
        std::string refusal;
    };

    explicit Impl(const Limits& limits) : _limits(limits), _acceptor(_io) {}

    bool Start(uint16_t port, std::string& error);
    void Stop();
    void Accept();
    void Enqueue(Waiting w);
    // Its requests not yet taken by the main thread are dropped unanswered.
    void Drop(uint64_t client);
    void Forget(Connection* c);
    bool Wait(std::chrono::milliseconds timeout);
    int Serve(Driver& driver);
    Load load() const;

    const Limits _limits;
    asio::io_context _io;
    tcp::acceptor _acceptor;
    uint16_t _port = 0;
    std::string _token;
    std::thread _thread;
    // The socket thread's own. Reads take turns, so one buffer serves them all.
    std::set<std::shared_ptr<Connection>> _connections;
    std::array<char, 64 * 1024> _buffer{};
    uint64_t _lastClient = 0;
    std::atomic<size_t> _open{0};
    // Shared with the main thread.
    mutable std::mutex _mutex;
    std::condition_variable _arrived, _finished;
    std::deque<Waiting> _waiting;
    // Set under _mutex once run() has returned, so that Stop can wait with a time limit, which a
    // join does not offer.
    bool _ran = false;
};

// One client. Everything here runs on the socket thread.
class DriverServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Impl& server, tcp::socket socket, uint64_t id)
        : _server(server), _socket(std::move(socket)), _helloTimer(server._io), _id(id) {}

    void Begin() {
        asio::error_code ignored;
        // Reads drain what has arrived without waiting; Asio's own operations are not affected.
        _socket.non_blocking(true, ignored);
        std::shared_ptr<Connection> self = shared_from_this();
        _helloTimer.expires_after(_server._limits.helloWithin);
        _helloTimer.async_wait([self](const asio::error_code& ec) {
            if (!ec && !self->_greeted) self->Dismiss(nullptr, "no hello came in time; closing");
        });
        Read();
    }

    void Deliver(std::string reply) {
        if (_waiting > 0) --_waiting;
        if (_closed) return;
        Send(std::move(reply));
        Read();
        CloseWhenDone();
    }

    // The server is stopping: send what was answered, then close.
    void Finish() {
        _finishing = true;
        // Unanswered requests are given up; otherwise the close would wait for replies that may
        // not come.
        _waiting = 0;
        CloseWhenDone();
    }

    void Close() {
        if (_closed) return;
        _closed = true;
        asio::error_code ignored;
        _helloTimer.cancel();
        _socket.shutdown(tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
        _server.Drop(_id);
        _server.Forget(this);
    }

private:
    void Read() {
        if (_closed || _reading || _finishing || _waiting >= _server._limits.maxWaiting) return;
        _reading = true;
        std::shared_ptr<Connection> self = shared_from_this();
        _socket.async_wait(tcp::socket::wait_read, [self](const asio::error_code& ec) {
            self->_reading = false;
            if (ec)
                self->Close();
            else
                self->Drain();
        });
    }

    // What has arrived, a few reads a turn, so that a fast client does not keep the others waiting.
    void Drain() {
        for (int turn = 0; turn < 4 && !_closed && !_finishing && _waiting < _server._limits.maxWaiting;
             ++turn) {
            asio::error_code ec;
            const size_t n = _socket.read_some(asio::buffer(_server._buffer), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) break;
            if (ec) {
                // It closed its side, or broke: it has gone, and what it asked is not answered.
                Close();
                return;
            }
            Take(_server._buffer.data(), n);
        }
        Read();
    }

    void Send(std::string reply) {
        reply += '\n';
        _unsent += reply.size();
        if (_unsent > _server._limits.maxUnsent) {
            // It does not read what it asks for: it goes, the game does not wait for it.
            Close();
            return;
        }
        _out.push_back(std::move(reply));
        Write();
    }

    // One refusal, then closed at once: nothing of it is kept or queued.
    void Dismiss(const Json& id, const std::string& why) {
        if (_closed) return;
        // Nothing was sent to it before: the line goes straight to the kernel, or not at all.
        asio::error_code ignored;
        _socket.write_some(asio::buffer(Driver::Dump(Driver::Refusal(id, why)) + "\n"), ignored);
        Close();
    }

    void CloseWhenDone() {
        if (_finishing && _waiting == 0 && _out.empty() && !_writing) Close();
    }

    void Write() {
        // One write at a time, since overlapping async_write calls could mix their bytes. The
        // front string stays in _out until the handler pops it, because asio reads from its
        // memory; push_back on a deque does not move it.
        if (_writing || _out.empty() || _closed) return;
        _writing = true;
        std::shared_ptr<Connection> self = shared_from_this();
        asio::async_write(_socket, asio::buffer(_out.front()), [self](const asio::error_code& ec, size_t) {
            self->_writing = false;
            if (ec) {
                self->Close();
                return;
            }
            self->_unsent -= self->_out.front().size();
            self->_out.pop_front();
            self->Write();
            self->CloseWhenDone();
        });
    }

    // Cuts bytes into lines; a line past the limit is refused and skipped to
    // its end. Before the hello the limit is MaxHello, and passing it closes.
    void Take(const char* data, size_t n) {
        const char* p = data;
        const char* end = data + n;
        while (p < end && !_closed) {
            const char* newline =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = newline ? newline : end;
            const size_t length = static_cast<size_t>(stop - p);
            const size_t limit = _greeted ? _server._limits.maxLine : MaxHello;
            if (_skipping) {
                _skipping = newline == nullptr;
            } else if (_partial.size() + length > limit && !_greeted) {
                Dismiss(nullptr, "the first line is longer than " + std::to_string(MaxHello) + " bytes; " +
                                     kHelloFirst);
                return;
            } else if (_partial.size() + length > limit) {
                Queue({}, "the line is longer than " + std::to_string(limit) + " bytes; it was skipped");
                _partial.clear();
                _skipping = newline == nullptr;
            } else {
                _partial.append(p, length);
                if (newline) {
                    std::string line;
                    line.swap(_partial);
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (RequestParser::IsBlank(line)) {
                    } else if (_greeted) {
                        Queue(std::move(line), {});
                    } else {
                        Greet(line);
                    }
                }
            }
            p = newline ? newline + 1 : end;
        }
    }

    // The first line: a hello with the token is answered here, at once (no
    // request of the client comes before it); anything else closes.
    void Greet(const std::string& line) {
        Json request, id;
        std::string why;
        if (!RequestParser::Parse(line, request, id, why)) {
            Dismiss(id, why + "; " + kHelloFirst);
            return;
        }
        if (request["cmd"] != "hello") {
            Dismiss(id, kHelloFirst);
            return;
        }
        for (Json::const_iterator it = request.cbegin(); it != request.cend(); ++it)
            if (it.key() != "cmd" && it.key() != "id" && it.key() != "token") {
                Dismiss(id, "hello: unknown argument \"" + it.key() + "\" (it takes token); closing");
                return;
            }
        if (!request.contains("token") || !request["token"].is_string() ||
            !SameToken(request["token"].get_ref<const std::string&>(), _server._token)) {
            Dismiss(id, "hello: that is not the game's driver token; closing");
            return;
        }
        _greeted = true;
        _helloTimer.cancel();
        Send(Driver::Dump(Json{{"id", id}, {"ok", true}, {"result", nullptr}}));
    }

    void Queue(std::string line, std::string refusal) {
        ++_waiting;
        _server.Enqueue(Waiting{_id, weak_from_this(), std::move(line), std::move(refusal)});
    }

    Impl& _server;
    tcp::socket _socket;
    asio::steady_timer _helloTimer;
    const uint64_t _id;
    std::string _partial;
    std::deque<std::string> _out;
    size_t _unsent = 0;
    size_t _waiting = 0; // requests queued for the main thread, not yet answered
    bool _greeted = false, _skipping = false, _reading = false, _writing = false;
    bool _finishing = false, _closed = false;
};

bool DriverServer::Impl::Start(uint16_t port, std::string& error) {
    if (!MakeToken(_token, error)) return false;
    asio::error_code ec;
    const tcp::endpoint at(asio::ip::address_v4::loopback(), port);
    _acceptor.open(at.protocol(), ec);
    if (!ec) _acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) _acceptor.bind(at, ec);
    if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    _port = _acceptor.local_endpoint(ec).port();
    Accept();
    _thread = std::thread([this] {
        _io.run();
        std::lock_guard<std::mutex> lock(_mutex);
        _ran = true;
        _finished.notify_all();
    });
    return true;
}

void DriverServer::Impl::Accept() {
    _acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !_acceptor.is_open()) return;
        if (!ec && _connections.size() >= _limits.maxClients) {
            SayAndClose(socket, Driver::Dump(Driver::Refusal(nullptr, "too many clients at once (" +
                                                                          std::to_string(_limits.maxClients) +
                                                                          "); try later")) +
                                    "\n");
        } else if (!ec) {
            std::shared_ptr<Connection> c =
                std::make_shared<Connection>(*this, std::move(socket), ++_lastClient);
            _connections.insert(c);
            _open = _connections.size();
            c->Begin();
        }
        Accept();
    });
}

void DriverServer::Impl::Forget(Connection* c) {
    for (auto it = _connections.begin(); it != _connections.end(); ++it)
        if (it->get() == c) {
            // Its handlers hold their own reference; this is only the server's.
            _connections.erase(it);
            _open = _connections.size();
            return;
        }
}

void DriverServer::Impl::Enqueue(Waiting w) {
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting.push_back(std::move(w));
    _arrived.notify_all();
}

void DriverServer::Impl::Drop(uint64_t client) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::erase_if(_waiting, [client](const Waiting& w) { return w.client == client; });
}

bool DriverServer::Impl::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Also true at once when lines were already queued; false means the time ran out. Nothing is
    // taken off the queue.
    return _arrived.wait_for(lock, timeout, [this] { return !_waiting.empty(); });
}

int DriverServer::Impl::Serve(Driver& driver) {
    int served = 0;
    while (!driver.quitRequested()) {
        Waiting w;
        {
            // The lock covers only the removal, so the socket thread can go on queueing while the
            // driver works on a request.
            std::lock_guard<std::mutex> lock(_mutex);
            if (_waiting.empty()) break;
            w = std::move(_waiting.front());
            _waiting.pop_front();
        }
        const Json reply = w.refusal.empty() ? driver.Handle(w.line) : Driver::Refusal(nullptr, w.refusal);
        // The reply is turned into text here, but the connection belongs to the socket thread, so
        // delivery is posted there. If the client has gone, the lock fails and the reply is
        // dropped, though it still counts as served.
        asio::post(_io, [from = w.from, text = Driver::Dump(reply)]() mutable {
            if (std::shared_ptr<Connection> c = from.lock()) c->Deliver(std::move(text));
        });
        ++served;
    }
    return served;
}

DriverServer::Load DriverServer::Impl::load() const {
    Load now;
    now.connections = _open;
    std::lock_guard<std::mutex> lock(_mutex);
    now.waiting = _waiting.size();
    return now;
}

void DriverServer::Impl::Stop() {
    // Not started, or stopped before: nothing to do.
    if (!_thread.joinable()) return;
    asio::post(_io, [this] {
        asio::error_code ignored;
        _acceptor.close(ignored);
        // A copy, because Finish can close a connection, and Forget then erases it from the set
        // during the loop.
        const std::vector<std::shared_ptr<Connection>> all(_connections.begin(), _connections.end());
        for (const std::shared_ptr<Connection>& c : all)
            c->Finish();
    });
    {
        // Replies already answered go out first, unless a client will not take them.
        std::unique_lock<std::mutex> lock(_mutex);
        // A client that does not read leaves its write pending and run() would not return, so
        // after one second it is stopped.
        if (!_finished.wait_for(lock, std::chrono::seconds(1), [this] { return _ran; })) _io.stop();
    }
    _thread.join();
    // Without restart the run() below would return at once. The socket thread has been joined, so
    // this thread may now use the connections.
    _io.restart();
    // Runs the handlers that stop left, so that every connection is closed and freed here.
    const std::vector<std::shared_ptr<Connection>> all(_connections.begin(), _connections.end());
    for (const std::shared_ptr<Connection>& c : all)
        c->Close();
    _io.run();
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting.clear();
}

DriverServer::DriverServer() : DriverServer(Limits{}) {}
DriverServer::DriverServer(const Limits& limits) : _impl(std::make_unique<Impl>(limits)) {}
// The thread must be joined before Impl goes: destroying a joinable std::thread ends the program.
DriverServer::~DriverServer() {
    Stop();
}

bool DriverServer::Start(uint16_t port, std::string& error) {
    return _impl->Start(port, error);
}
uint16_t DriverServer::port() const {
    return _impl->_port;
}
const std::string& DriverServer::token() const {
    return _impl->_token;
}
DriverServer::Load DriverServer::load() const {
    return _impl->load();
}
bool DriverServer::Wait(std::chrono::milliseconds timeout) {
    return _impl->Wait(timeout);
}
int DriverServer::Serve(Driver& driver) {
    return _impl->Serve(driver);
}
void DriverServer::Stop() {
    _impl->Stop();
}

} // namespace zg::driver
