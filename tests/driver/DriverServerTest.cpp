// The driver's socket: clients one after another and at once, clients that
// misbehave, and a server that leaves nothing behind when it stops.

#include "DriverFixture.h"
#include "SocketClient.h"

#include "driver/DriverServer.h"

#include <atomic>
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
            ASSERT_TRUE(c.connected);
            c.Send(R"({"cmd": "step", "frames": 2, "id": 1})"
                   "\n"
                   R"({"cmd": "scene", "id": 2})"
                   "\n");
            first = {Reply(c), Reply(c)};
        }
        {
            SocketClient c(server->port());
            c.Send(R"({"cmd": "scene", "id": "again"})"
                   "\n");
            second = {Reply(c)};
        }
        SocketClient x(server->port()), y(server->port());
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
    // All of its requests are taken in at once, so all are answered before anyone else's.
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
        std::string requests;
        for (int i = 0; i < Asked; ++i)
            requests += R"({"cmd": "text", "path": "Canvas/Label"})"
                        "\n";
        greedy.Send(requests);
        while (served < Asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SocketClient polite(server->port());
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
        const std::string tenMegabytes(10 << 20, 'a');
        big.Send(tenMegabytes);
        big.Send("\n"
                 R"({"cmd": "scene", "id": "after"})"
                 "\n");
        refusal = big.Line().value_or("");
        afterLongLine = big.Line().value_or("");
        SocketClient check(server->port());
        check.Send(R"({"cmd": "expect", "path": "Canvas/Label", "equals": "Hello", "id": "last"})"
                   "\n");
        last = Reply(check);
    });
    EXPECT_NE(refusal.find("longer than 1048576 bytes; it was skipped"), std::string::npos) << refusal;
    EXPECT_NE(afterLongLine.find("\"id\":\"after\",\"ok\":true"), std::string::npos) << afterLongLine;
    EXPECT_EQ(last["id"], "last");
    EXPECT_TRUE(last["ok"].get<bool>()) << last.dump();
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
