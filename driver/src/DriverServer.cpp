/*
 * Answers line-based requests from TCP clients on this machine, with the work split over two
 * threads. The socket thread accepts, reads, cuts bytes into lines and puts them on one queue
 * under a mutex. The main thread takes them off in Serve, has the Driver answer, and posts the
 * reply back to the socket thread for sending. While the socket thread runs, connections are used
 * there alone, so they need no lock. Start comes first, then Wait and Serve on the main thread;
 * Stop joins the socket thread and then closes what is left.
 */
#include "driver/DriverServer.h"

#include "driver/Driver.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zg::driver {

using asio::ip::tcp;

class DriverServer::Impl {
public:
    class Connection;

    // A line for the main thread, or the refusal of one that was too long.
    struct Waiting {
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
    void Forget(Connection* c);
    bool Wait(std::chrono::milliseconds timeout);
    int Serve(Driver& driver);

    const Limits _limits;
    // Declared before the acceptor, which is constructed on it.
    asio::io_context _io;
    tcp::acceptor _acceptor;
    uint16_t _port = 0;
    std::thread _thread;
    // The socket thread's own.
    std::set<std::shared_ptr<Connection>> _connections;
    // Shared with the main thread.
    std::mutex _mutex;
    std::condition_variable _arrived, _finished;
    std::deque<Waiting> _waiting;
    // Set under _mutex once run() has returned, so that Stop can wait with a time limit, which a
    // join does not offer.
    bool _ran = false;
};

// One client. Everything here runs on the socket thread.
class DriverServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Impl& server, tcp::socket socket) : _server(server), _socket(std::move(socket)) {}

    void Read() {
        // At most one read is pending. With maxWaiting requests unanswered it is not renewed, so
        // TCP holds the client back until Deliver calls here again. The test is made per read, not
        // per line, so one buffer of short lines can take the count past the limit.
        if (_closed || _reading || _eof || _finishing || _waiting >= _server._limits.maxWaiting) return;
        _reading = true;
        // The handler's reference keeps _buffer alive until the read ends, even after Forget.
        std::shared_ptr<Connection> self = shared_from_this();
        _socket.async_read_some(asio::buffer(_buffer), [self](const asio::error_code& ec, size_t n) {
            self->_reading = false;
            if (ec) {
                self->_eof = true;
                // A client that closed its side still gets what it asked for; a broken one does not.
                if (ec != asio::error::eof) self->Close();
                self->CloseWhenDone();
                return;
            }
            self->Take(self->_buffer.data(), n);
            self->Read();
        });
    }

    void Deliver(std::string reply) {
        // Finish sets the count to 0, so a reply that comes later would wrap the unsigned count
        // without this test.
        if (_waiting > 0) --_waiting;
        if (_closed) return;
        reply += '\n';
        _unsent += reply.size();
        if (_unsent > _server._limits.maxUnsent) {
            // It does not read what it asks for: it goes, the game does not wait for it.
            Close();
            return;
        }
        _out.push_back(std::move(reply));
        Write();
        Read();
        CloseWhenDone();
    }

    // Refuses at once, for a client over the limit of clients.
    void Turn(const std::string& reply) {
        _finishing = true;
        // Stands for one request, which Deliver counts down to 0, so the connection closes once
        // the reply is written. Nothing is read from this client, because _finishing stops Read.
        _waiting = 1;
        Deliver(reply);
    }

    // The server is stopping: send what was answered, then close.
    void Finish() {
        _finishing = true;
        // Unanswered requests are given up; otherwise the close would wait for replies that may
        // not come.
        _waiting = 0;
        CloseWhenDone();
    }

    // It closed its side, or is being closed.
    bool leaving() const { return _eof || _finishing || _closed; }

    // The caller must hold a shared_ptr to this connection, as Forget drops the server's and that
    // may be the last other one. _closed is set first so that further calls do nothing. Closing
    // the socket makes pending reads and writes end with an error.
    void Close() {
        if (_closed) return;
        _closed = true;
        asio::error_code ec;
        _socket.shutdown(tcp::socket::shutdown_both, ec);
        _socket.close(ec);
        _server.Forget(this);
    }

private:
    void CloseWhenDone() {
        if ((_eof || _finishing) && _waiting == 0 && _out.empty() && !_writing) Close();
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

    // Cuts bytes into lines; a line past the limit is refused and skipped to its end.
    void Take(const char* data, size_t n) {
        const char* p = data;
        const char* end = data + n;
        while (p < end) {
            const char* newline =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = newline ? newline : end;
            const size_t length = static_cast<size_t>(stop - p);
            // _partial carries an unfinished line from one read to the next. With maxLine 10, 8
            // bytes held and 5 more make 13, so the line is refused once; if no newline came with
            // them, _skipping drops what follows up to the next one.
            if (_skipping) {
                _skipping = newline == nullptr;
            } else if (_partial.size() + length > _server._limits.maxLine) {
                Queue({}, "the line is longer than " + std::to_string(_server._limits.maxLine) +
                              " bytes; it was skipped");
                _partial.clear();
                _skipping = newline == nullptr;
            } else {
                _partial.append(p, length);
                if (newline) {
                    std::string line;
                    line.swap(_partial);
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (!RequestParser::IsBlank(line)) Queue(std::move(line), {});
                }
            }
            p = newline ? newline + 1 : end;
        }
    }

    void Queue(std::string line, std::string refusal) {
        // Refusals take the same queue as lines, so a client's replies keep the order of its
        // requests.
        ++_waiting;
        _server.Enqueue(Waiting{weak_from_this(), std::move(line), std::move(refusal)});
    }

    Impl& _server;
    tcp::socket _socket;
    std::array<char, 64 * 1024> _buffer{};
    std::string _partial;
    std::deque<std::string> _out;
    size_t _unsent = 0;
    size_t _waiting = 0; // requests queued for the main thread, not yet answered
    bool _skipping = false, _reading = false, _writing = false;
    bool _eof = false, _finishing = false, _closed = false;
};

bool DriverServer::Impl::Start(uint16_t port, std::string& error) {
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
    // With port 0 the system picks a free port, so the real number is read back.
    _port = _acceptor.local_endpoint(ec).port();
    // Comes before the thread starts, because run() returns at once when it has no work.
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
        // Stop has closed the acceptor. Not accepting again lets run() come to an end.
        if (ec == asio::error::operation_aborted || !_acceptor.is_open()) return;
        if (!ec) {
            std::shared_ptr<Connection> c = std::make_shared<Connection>(*this, std::move(socket));
            // Clients on their way out do not count. With maxClients 4 and four connected, one of
            // them only waiting for its last replies, staying is 3 and the new one is let in.
            size_t staying = 0;
            for (const std::shared_ptr<Connection>& other : _connections)
                staying += other->leaving() ? 0 : 1;
            _connections.insert(c);
            if (staying >= _limits.maxClients)
                c->Turn(Driver::Dump(Driver::Refusal(nullptr, "too many clients at once (" +
                                                                  std::to_string(_limits.maxClients) +
                                                                  "); try later")));
            else
                c->Read();
        }
        Accept();
    });
}

void DriverServer::Impl::Forget(Connection* c) {
    for (auto it = _connections.begin(); it != _connections.end(); ++it)
        if (it->get() == c) {
            // Its handlers hold their own reference; this is only the server's.
            _connections.erase(it);
            return;
        }
}

void DriverServer::Impl::Enqueue(Waiting w) {
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting.push_back(std::move(w));
    _arrived.notify_all();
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
    // 0 until Start has succeeded.
    return _impl->_port;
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
