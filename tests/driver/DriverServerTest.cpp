// The driver's socket: clients one after another and at once, clients that
// misbehave, and a server that leaves nothing behind when it stops.

#include "DriverFixture.h"
#include "SocketClient.h"

#include "driver/DriverServer.h"
#include "engine/PlayerPrefs.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zg::test {
namespace {

using driver::DriverServer;
using driver::Json;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

int Threads() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The thread count once the kernel has finished with threads that were joined
// (it may list one for a moment after); a thread that leaked never goes.
int ThreadsAfterJoin(int expected) {
    for (int i = 0; i < 100 && Threads() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Threads();
}

// The local address of the sockets of this machine that listen on port, as
// the kernel lists them ("0100007F" is 127.0.0.1).
std::vector<std::string> ListeningOn(uint16_t port) {
    std::vector<std::string> out;
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == hex)
            out.push_back(local.substr(0, local.size() - 5));
    }
    return out;
}

class DriverServerTest : public DriverTest {
protected:
    void Listen(const DriverServer::Limits& limits = {}) {
        server = std::make_unique<DriverServer>(limits);
        std::string error;
        ASSERT_TRUE(server->Start(0, error)) << error;
    }
    // Serves requests on this thread, as the game's main thread does, while clients run on another.
    void ServeWhile(const std::function<void()>& clients) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            clients();
            done = true;
        });
        while (!done)
            if (server->Wait(std::chrono::milliseconds(5))) served += server->Serve(*driver);
        t.join();
    }
    void TearDown() override {
        server.reset();
        DriverTest::TearDown();
    }
    std::unique_ptr<DriverServer> server;
    std::atomic<int> served{0};
};

Json Reply(SocketClient& c) {
    const std::optional<std::string> line = c.Line();
    return line ? Json::parse(*line, nullptr, false) : Json();
}

TEST_F(DriverServerTest, ClientsInTurnAndAtOnceEachGetTheRepliesToTheirOwnRequests) {
    Listen();
    std::vector<Json> first, second, a, b;
    ServeWhile([&] {
        {
            SocketClient c(server->port());
            ASSERT_TRUE(c.Hello(server->token()));
            c.Send(R"({"cmd": "step", "frames": 2, "id": 1})"
                   "\n"
                   R"({"cmd": "scene", "id": 2})"
                   "\n");
            first = {Reply(c), Reply(c)};
        }
        {
            SocketClient c(server->port());
            ASSERT_TRUE(c.Hello(server->token()));
            c.Send(R"({"cmd": "scene", "id": "again"})"
                   "\n");
            second = {Reply(c)};
        }
        SocketClient x(server->port()), y(server->port());
        ASSERT_TRUE(x.Hello(server->token()) && y.Hello(server->token()));
        for (int i = 0; i < 20; ++i) {
            x.Send(R"({"cmd": "step", "id": "x)" + std::to_string(i) + "\"}\n");
            y.Send(R"({"cmd": "scene", "id": "y)" + std::to_string(i) + "\"}\n");
        }
        for (int i = 0; i < 20; ++i) {
            a.push_back(Reply(x));
            b.push_back(Reply(y));
        }
    });
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]["id"], 1);
    EXPECT_EQ(first[1]["id"], 2);
    EXPECT_EQ(first[1]["result"]["frame"], 2);
    EXPECT_EQ(second[0]["id"], "again");
    EXPECT_EQ(second[0]["result"]["frame"], 2) << "no time passed between the clients";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a[static_cast<size_t>(i)]["id"], "x" + std::to_string(i));
        EXPECT_EQ(b[static_cast<size_t>(i)]["id"], "y" + std::to_string(i));
    }
}

TEST_F(DriverServerTest, AClientThatNeverReadsIsDroppedWhileTheOthersGoOn) {
    constexpr int Asked = 400;
    DriverServer::Limits limits;
    limits.maxUnsent = 256 * 1024;
    // All of its requests are taken in at once; those not answered when it is dropped go with it.
    limits.maxWaiting = Asked;
    Listen(limits);
    // Every reply to the greedy client is 64 KB.
    Result(R"({"cmd": "set", "path": "Canvas/Label", "component": "Text", "field": "text", "value": ")" +
           std::string(64 * 1024, 'x') + "\"}");
    int got = 0;
    bool dropped = false;
    Json other;
    ServeWhile([&] {
        // A small window, as a client that stopped reading soon has.
        SocketClient greedy(server->port(), 64 * 1024);
        ASSERT_TRUE(greedy.Hello(server->token()));
        std::string requests;
        for (int i = 0; i < Asked; ++i)
            requests += R"({"cmd": "text", "path": "Canvas/Label"})"
                        "\n";
        greedy.Send(requests);
        // Until the game has let go of it: its connection, and whatever it still asked.
        while (served == 0 || server->load().connections > 0 || server->load().waiting > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SocketClient polite(server->port());
        polite.Hello(server->token());
        polite.Send(R"({"cmd": "scene", "id": "polite"})"
                    "\n");
        other = Reply(polite);
        // Only now does it read: what the game had not sent it by then is gone.
        while (greedy.Line())
            ++got;
        dropped = greedy.ended;
    });
    EXPECT_TRUE(dropped) << "the connection was closed, not left hanging";
    EXPECT_LT(got, Asked);
    EXPECT_EQ(other["id"], "polite");
    EXPECT_TRUE(other["ok"].get<bool>());
}

TEST_F(DriverServerTest, RandomBytesLongLinesAndBrokenClientsLeaveTheGameAnswering) {
    Listen();
    std::string refusal, afterLongLine;
    Json last;
    ServeWhile([&] {
        std::mt19937 random(1234);
        for (int client = 0; client < 24; ++client) {
            SocketClient c(server->port());
            c.Hello(server->token());
            const int chunks = static_cast<int>(random() % 8);
            for (int k = 0; k < chunks; ++k) {
                std::string bytes(random() % 3000, '\0');
                for (char& ch : bytes)
                    ch = static_cast<char>(random() % 5 == 0 ? '\n' : random() % 256);
                c.Send(bytes);
            }
            // Half of them leave in the middle of a line.
            if (client % 2) c.Send("{\"cmd\": \"sce");
        }
        SocketClient big(server->port());
        big.Hello(server->token());
        const std::string tenMegabytes(10 << 20, 'a');
        big.Send(tenMegabytes);
        big.Send("\n"
                 R"({"cmd": "scene", "id": "after"})"
                 "\n");
        refusal = big.Line().value_or("");
        afterLongLine = big.Line().value_or("");
        SocketClient check(server->port());
        check.Hello(server->token());
        check.Send(R"({"cmd": "expect", "path": "Canvas/Label", "equals": "Hello", "id": "last"})"
                   "\n");
        last = Reply(check);
    });
    EXPECT_NE(refusal.find("longer than 1048576 bytes; it was skipped"), std::string::npos) << refusal;
    EXPECT_NE(afterLongLine.find("\"id\":\"after\",\"ok\":true"), std::string::npos) << afterLongLine;
    EXPECT_EQ(last["id"], "last");
    EXPECT_TRUE(last["ok"].get<bool>()) << last.dump();
}

// What another program may send first, a web page's request among them:
// none of it reaches the game, and each closes its connection.
TEST_F(DriverServerTest, OnlyAHelloWithTheTokenOpensTheSocketAndAnythingElseClosesIt) {
    DriverServer::Limits limits;
    limits.helloWithin = std::chrono::milliseconds(1000);
    Listen(limits);
    const std::string token = server->token();
    ASSERT_EQ(token.size(), 32u);
    const std::string hello = R"({"cmd": "hello", "token": ")";
    const std::string wrong = std::string(token.size() - 1, '0') + (token.back() == '0' ? "1" : "0");
    const struct {
        const char* what;
        std::string bytes;
        const char* says; // in the one reply, when the whole line was read before the close
    } cases[] = {
        {"an HTTP POST with requests as its body",
         "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n\r\n"
         R"({"cmd": "prefs", "key": "0Coin", "value": -5})"
         "\n"
         R"({"cmd": "quit"})"
         "\n",
         nullptr},
        {"a request before any hello",
         R"({"cmd": "prefs", "key": "0Coin", "value": -5})"
         "\n",
         "the first request on the driver's socket is {\\\"cmd\\\": \\\"hello\\\""},
        {"not JSON", "hello\n", "not JSON"},
        {"a wrong token", hello + wrong + "\"}\n", "not the game's driver token"},
        {"the token cut short", hello + token.substr(1) + "\"}\n", "not the game's driver token"},
        {"a token that is not text",
         R"({"cmd": "hello", "token": 1})"
         "\n",
         "not the game's driver token"},
        {"no token",
         R"({"cmd": "hello"})"
         "\n",
         "not the game's driver token"},
        {"a hello with more than its token",
         hello + token +
             R"(", "then": "quit"})"
             "\n",
         "unknown argument \\\"then\\\""},
        {"a first line longer than a hello", std::string(DriverServer::MaxHello + 1, 'x'),
         "the first line is longer than 1024 bytes"},
        {"nothing within the time a hello has", "", "no hello came in time"},
    };
    ServeWhile([&] {
        for (const auto& c : cases) {
            SocketClient stranger(server->port());
            stranger.Send(c.bytes);
            std::vector<std::string> replies;
            while (std::optional<std::string> line = stranger.Line())
                replies.push_back(*line);
            EXPECT_TRUE(stranger.ended) << c.what << ": closed by the game";
            EXPECT_LE(replies.size(), 1u) << c.what;
            if (c.says) {
                ASSERT_EQ(replies.size(), 1u) << c.what;
                EXPECT_NE(replies[0].find(c.says), std::string::npos) << c.what << ": " << replies[0];
                EXPECT_NE(replies[0].find(R"("ok":false)"), std::string::npos) << replies[0];
            }
        }
    });
    EXPECT_EQ(served, 0) << "the game answered none of it";
    EXPECT_FALSE(PlayerPrefs::HasKey("0Coin"));

    Json first, second;
    ServeWhile([&] {
        SocketClient owner(server->port());
        // The hello and a request in one go, as a client in a hurry sends them.
        owner.Send(R"({"cmd": "hello", "id": "h", "token": ")" + token + "\"}\n" +
                   R"({"cmd": "scene", "id": "after"})" + "\n");
        first = Reply(owner);
        second = Reply(owner);
    });
    EXPECT_EQ(first.dump(), R"({"id":"h","ok":true,"result":null})");
    EXPECT_EQ(second["id"], "after");
    EXPECT_TRUE(second["ok"].get<bool>()) << second.dump();
}

// Thousands of clients that ask for something long and leave at once, and
// strangers among them: none is answered, the server lets go of every one by
// itself, and the client that stays is answered at once.
TEST_F(DriverServerTest, ClientsThatAskAndLeaveAreNotAnsweredAndLeaveNothingBehind) {
    Listen();
    constexpr int Storms = 4, Each = 750;
    const std::string asks = R"({"cmd": "hello", "token": ")" + server->token() + "\"}\n" +
                             R"({"cmd": "wait", "seconds": 30})" + "\n";
    const std::string stranger = "POST / HTTP/1.1\r\n\r\n{\"cmd\": \"wait\", \"seconds\": 30}\n";
    const Clock::time_point begun = Clock::now();
    std::vector<std::thread> storms;
    for (int t = 0; t < Storms; ++t)
        storms.emplace_back([&] {
            for (int i = 0; i < Each; ++i) {
                SocketClient c(server->port());
                c.Send(i % 4 ? asks : stranger);
            }
        });
    for (std::thread& t : storms)
        t.join();
    const Clock::time_point stormed = Clock::now();
    // Nothing was served meanwhile: whatever the storm left must go by itself.
    DriverServer::Load left = server->load();
    while ((left.connections > 0 || left.waiting > 0) && Clock::now() - stormed < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        left = server->load();
    }
    EXPECT_EQ(left.connections, 0u);
    EXPECT_EQ(left.waiting, 0u);
    const Clock::time_point settled = Clock::now();
    Json reply;
    ServeWhile([&] {
        SocketClient stays(server->port());
        ASSERT_TRUE(stays.Hello(server->token()));
        stays.Send(R"({"cmd": "scene", "id": "stays"})"
                   "\n");
        reply = Reply(stays);
    });
    EXPECT_EQ(reply["id"], "stays");
    EXPECT_EQ(reply["result"]["frame"], 0) << "no request of the storm ran";
    EXPECT_EQ(served, 1);
    std::printf("%d clients in %.2f s; the server held none of them %.3f s later; the next was answered in "
                "%.3f s\n",
                Storms * Each, Seconds(stormed - begun), Seconds(settled - stormed),
                Seconds(Clock::now() - settled));
}

TEST_F(DriverServerTest, ItListensOnLoopbackOnlyAndStoppingLeavesNoThreadBehind) {
    // A sanitizer's runtime starts a helper thread of its own with the first
    // thread the process makes; let that happen before counting.
    std::thread([] {}).join();
    const int before = ThreadsAfterJoin(Threads());
    Listen();
    EXPECT_EQ(Threads(), before + 1);
    EXPECT_EQ(ListeningOn(server->port()), std::vector<std::string>{"0100007F"});
    SocketClient quiet(server->port());
    quiet.Send("{\"cmd\": \"sc");
    SocketClient answered(server->port());
    ASSERT_TRUE(answered.Hello(server->token()));
    answered.Send(R"({"cmd": "scene"})"
                  "\n");
    while (!server->Wait(std::chrono::milliseconds(5))) {
    }
    server->Serve(*driver);
    server->Stop();
    EXPECT_EQ(ThreadsAfterJoin(before), before);
    EXPECT_TRUE(ListeningOn(server->port()).empty());
    EXPECT_TRUE(answered.Line().has_value()) << "what was answered went out before the close";
    EXPECT_FALSE(quiet.Line(2000).has_value());
    EXPECT_TRUE(quiet.ended);
}

} // namespace
} // namespace zg::test
