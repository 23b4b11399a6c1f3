// The HTTP side: what the header alone decides (Host, transfer codings, Expect), HEAD, and
// the caps on connections, per address and in all, under a small open-file limit; the
// player's address behind a trusted proxy, from X-Forwarded-For or from a PROXY header.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "service_harness.h"

namespace lx::server {
namespace {

using HttpTest = ServiceTest;

// The sends in these tests go to this same board, 304/100, so whatever was stored shows in the
// answer to this target.
const std::string listTarget = "/loadAir.php?gameid=304&mod=100";

// The body is chunked whatever the codings argument says: the form goes out as one chunk, then the
// chunk of size 0 ends it. The argument lands in the header unchanged, so a case can name a coding
// that the body does not use.
std::string chunkedSend(const std::string& codings) {
    std::string form = sendForm("Ann", "5", 304, 100);
    char size[16];
    // Chunk sizes are written in hexadecimal, so a form of 40 bytes would be announced as 28.
    std::snprintf(size, sizeof size, "%zx", form.size());
    return "POST /submitAir.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + codings + "\r\n\r\n" + size +
           "\r\n" + form + "\r\n0\r\n\r\n";
}

TEST_F(HttpTest, TheHeaderDecidesSomeRefusalsAndEachClosesTheConnection) {
    start();
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        // Checked twice for each case: against what the answer itself says about staying open,
        // and, where a close is expected, on the connection.
        bool closes;
    };
    const std::string send = sendForm("Ann", "5", 304, 100);
    // Counts the whole body that follows, so the cases that use it are complete requests and their
    // refusal comes from the coding or the expectation alone.
    const std::string length = std::to_string(send.size());
    // HTTP/1.1 keeps a connection open by default and HTTP/1.0 does not, so the plain 1.0 request
    // is answered 200 and still closed, unless it asks for keep-alive. The 404 leaves its
    // connection open, unlike the 400, 501 and 417 answers.
    const Case cases[] = {
        {"HTTP/1.1 without Host", "GET " + listTarget + " HTTP/1.1\r\n\r\n", 400, true},
        {"two Host headers", "GET " + listTarget + " HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, true},
        {"HTTP/1.0 needs no Host", "GET " + listTarget + " HTTP/1.0\r\n\r\n", 200, true},
        {"HTTP/1.0 kept open when asked", "GET " + listTarget + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
         200, false},
        {"an unknown transfer coding", chunkedSend("gzip"), 501, true},
        {"a coding before chunked", chunkedSend("gzip, chunked"), 501, true},
        {"a coding with a length beside it",
         "POST /submitAir.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\nContent-Length: " + length +
             "\r\n\r\n" + send,
         501, true},
        {"chunked alone", chunkedSend("chunked"), 200, false},
        {"a target in absolute form", "GET http://x" + listTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         false},
        {"an absolute target of another scheme", "GET ftp://x" + listTarget + " HTTP/1.1\r\nHost: x\r\n\r\n",
         404, false},
        {"an unknown expectation",
         "POST /submitAir.php HTTP/1.1\r\nHost: x\r\nExpect: 200-ok\r\nContent-Length: " + length +
             "\r\n\r\n" + send,
         417, true},
    };
    for (const Case& c : cases) {
        // A connection for each case, since many of them end theirs and an earlier close must not
        // decide a later case.
        HttpClient client(services_.back()->port());
        // Bounds the wait, so that a server that stays silent fails the case instead of holding up
        // the test.
        client.setReadTimeout(5000);
        Answer a = client.raw(c.bytes);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        EXPECT_EQ(!a.keepsOpen, c.closes) << c.what;
        if (c.closes) {
            EXPECT_TRUE(client.waitForClose()) << c.what;
        }
    }
    // Nothing refused was stored; the chunked send was.
    EXPECT_EQ(list(304, 100), "cant=1&nick0=Ann&score0=5");
}

TEST_F(HttpTest, ExpectContinueIsAnsweredBeforeTheBody) {
    start();
    HttpClient client(services_.back()->port());
    const std::string send = sendForm("Kim", "7", 304, 100);
    // Only the header goes out here. The body is written after the 100 has been read, so a service
    // that waited for the body before answering would fail the next check.
    client.write("POST /submitAir.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                 std::to_string(send.size()) + "\r\n\r\n");
    EXPECT_EQ(client.read().status, 100);
    client.write(send);
    // The second answer on the same connection is the final one, for the request whose body has
    // now arrived.
    Answer a = client.read();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "result=stored");
}

TEST_F(HttpTest, HeadAnswersTheGetPathsWithTheirLengthAndNoBody) {
    start({"--promo-link", "market://details?id=app.other"});
    // Gives the list a row, so the length to match is that of a real answer:
    // "cant=1&nick0=Ann&score0=50" is 26 bytes, and HEAD must announce 26.
    ASSERT_EQ(send("Ann", 50, 304, 100).status, 200);
    HttpClient client(services_.back()->port());
    for (const std::string& target : {listTarget, std::string("/promo/loadAndroidIcon.php?num0.5")}) {
        Answer get = client.get(target);
        Answer head = client.request("HEAD", target, {});
        EXPECT_EQ(head.status, 200) << target;
        EXPECT_EQ(head.body, "") << target;
        EXPECT_EQ(head.contentLength, std::to_string(get.body.size())) << target;
    }
    // Nothing of a body followed the HEAD answers: the connection reads on cleanly.
    EXPECT_EQ(client.get(listTarget).body, "cant=1&nick0=Ann&score0=50");
    // This path takes sends by POST, so HEAD is refused for its method there instead of being
    // answered as on the GET paths.
    EXPECT_EQ(client.request("HEAD", "/submitAir.php", {}).status, 405);
}

TEST_F(HttpTest, OneAddressFloodingHalfRequestsLeavesAnotherServed) {
    // Few descriptors: without the caps the flood alone would use them all up.
    openFileLimit_ = 160;
    // The descriptor limit is set before this call because it has to be in force for the process
    // being started. 250 connections would not fit in 160 descriptors, while the 16 allowed per
    // address do.
    start({"--max-connections-per-address", "16"});
    unsigned short port = services_.back()->port();
    std::vector<std::unique_ptr<HttpClient>> flood;
    for (int i = 0; i < 250; ++i) {
        flood.push_back(std::make_unique<HttpClient>(port, "127.0.0.2"));
        // The blank line that ends a header is left out, so the request never completes and an
        // admitted connection stays occupied.
        flood.back()->write("GET " + listTarget + " HTTP/1.1\r\nHost: x\r\n");
    }
    // A different loopback address as the source makes this client a stranger to the flood's cap.
    HttpClient player(port, "127.0.0.3");
    player.setReadTimeout(1000);
    EXPECT_EQ(player.get(listTarget).status, 200) << "another address waits behind the flood";
    // The flood holds at most its cap; the rest was turned away.
    int turnedAway = 0;
    // A connection still held by the service runs into the short timeout and adds 0, a closed one
    // adds 1. With 16 admitted out of 250, at least 234 must have been closed.
    for (auto& c : flood) {
        c->setReadTimeout(50);
        turnedAway += c->waitForClose();
    }
    EXPECT_GE(turnedAway, 250 - 16);
}

TEST_F(HttpTest, TheOpenFileLimitIsRaisedAndTheCapsStayBelowIt) {
    // A soft limit of 100 that the service may raise to 1000.
    openFileLimit_ = 100;
    openFileHardLimit_ = 1000;
    start({"--max-connections", "5000", "--max-connections-per-address", "0"});
    unsigned short port = services_.back()->port();
    // More connections than the soft limit has descriptors, each served.
    std::vector<std::unique_ptr<HttpClient>> held;
    for (int i = 0; i < 150; ++i) {
        held.push_back(std::make_unique<HttpClient>(port, "127.0.1." + std::to_string(1 + i)));
        ASSERT_EQ(held.back()->get(listTarget).status, 200) << i;
    }
    // Stopped before the log is searched, so that it holds all the service had to say.
    services_.back()->stop();
    // What the service's own files need stays aside (44 with two threads).
    EXPECT_NE(log().find("connections 956 in all"), std::string::npos) << log();
    // The 1000 files of the hard limit less the 44 set aside leave 956, so the 5000 asked for is
    // cut to that and the log says why.
    EXPECT_NE(log().find("--max-connections 5000 is more than 1000 open files allow: at most 956"),
              std::string::npos)
        << log();
}

TEST_F(HttpTest, ConnectionsBeyondTheCapsAreTurnedAway) {
    // The two caps are reached one after the other: four connections from one address fill its own
    // cap with the total at 4 of 6, then two from a second address fill the total.
    start({"--max-connections", "6", "--max-connections-per-address", "4"});
    unsigned short port = services_.back()->port();
    // Served: it answers a request. Turned away: it hears 503 without asking.
    auto served = [&](HttpClient& c) { return c.get(listTarget).status == 200; };
    auto turnedAway = [&](HttpClient& c) {
        c.setReadTimeout(2000);
        return c.read().status == 503 && c.waitForClose();
    };
    // Owning the clients here keeps their connections open; the counts below rest on none of them
    // leaving early.
    std::vector<std::unique_ptr<HttpClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<HttpClient>(port, "127.0.0.2"));
        EXPECT_TRUE(served(*held.back())) << i;
    }
    // The total still has two places free at this point, so only the cap per address can refuse
    // this one.
    HttpClient fifth(port, "127.0.0.2");
    EXPECT_TRUE(turnedAway(fifth)) << "a fifth from one address";
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<HttpClient>(port, "127.0.0.3"));
        EXPECT_TRUE(served(*held.back())) << "another address, up to the total";
    }
    // The first connection from its address, so only the total can refuse it.
    HttpClient seventh(port, "127.0.0.4");
    EXPECT_TRUE(turnedAway(seventh)) << "a seventh in all";
    // Once one leaves, a newcomer gets its place (after the service has seen it go).
    held.erase(held.begin());
    bool admitted = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!admitted && std::chrono::steady_clock::now() < deadline) {
        // A new connection for each try, because one that was turned away is closed for good. It
        // is also dropped at the end of the pass, so failed tries do not pile up.
        HttpClient newcomer(port, "127.0.0.4");
        newcomer.setReadTimeout(2000);
        admitted = newcomer.get(listTarget).status == 200;
    }
    EXPECT_TRUE(admitted);
    services_.back()->stop();
    EXPECT_NE(log().find("connection turned away (too many from one address)"), std::string::npos) << log();
}

TEST_F(HttpTest, BehindATrustedProxyTheForwardedAddressIsThePlayers) {
    // One send per address, and 127.0.0.2 is the proxy.
    start({"--send-rate", "0.001", "--send-burst", "1", "--trusted-proxy", "127.0.0.2",
           "--max-connections-per-address", "2"});
    unsigned short port = services_.back()->port();
    struct Case {
        const char* what;
        const char* source;
        const char* forwardedFor;
        int status;
    };
    const Case cases[] = {
        {"a player through the proxy", "127.0.0.2", "10.0.0.1", 200},
        {"the same player again", "127.0.0.2", "10.0.0.1", 429},
        {"another player through the proxy", "127.0.0.2", "10.0.0.2", 200},
        {"a player who wrote the header, then the proxy added the real address", "127.0.0.2",
         "10.0.0.9, 10.0.0.1", 429},
        {"the same, the proxy adding a line of its own", "127.0.0.2", "10.0.0.8\r\nX-Forwarded-For: 10.0.0.1",
         429},
        {"a client that is no proxy, naming another address", "127.0.0.3", "10.0.0.3", 200},
        {"the same client naming yet another", "127.0.0.3", "10.0.0.4", 429},
    };
    int nick = 0;
    for (const Case& c : cases) {
        HttpClient client(port, c.source);
        std::string header = std::string("X-Forwarded-For: ") + c.forwardedFor;
        // A new nickname for each case, so that a 429 cannot be put down to a repeated nickname.
        std::string name = "p" + std::to_string(nick++);
        EXPECT_EQ(client.request("POST", "/submitAir.php", sendForm(name, "5", 304, 100), header).status,
                  c.status)
            << c.what;
    }
    // The proxy carries many players: its connections are not capped per address.
    std::vector<std::unique_ptr<HttpClient>> viaProxy;
    // All five stay open together, against a cap of 2 per address.
    for (int i = 0; i < 5; ++i) {
        viaProxy.push_back(std::make_unique<HttpClient>(port, "127.0.0.2"));
        EXPECT_EQ(viaProxy.back()->get(listTarget).status, 200) << i;
    }
}

// A version 1 PROXY header, one line of text ended by CRLF. The player stands in the place of the
// source address; the destination and both ports are the same for every player.
std::string proxyLine(const std::string& player) {
    return "PROXY TCP4 " + player + " 127.0.0.1 40000 8765\r\n";
}

// The extra header is pasted in just before Content-Length, so it must bring its own line ending.
std::string sendRequest(const std::string& nickname, const std::string& extraHeader = {}) {
    std::string form = sendForm(nickname, "5", 304, 100);
    return "POST /submitAir.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeader + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

TEST_F(HttpTest, BehindATrustedTcpProxyThePlayerIsTheOneItsProxyHeaderNames) {
    // One send per address; 127.0.0.2 is the proxy, which names each player in its header.
    start({"--send-rate", "0.001", "--send-burst", "1", "--trusted-proxy", "127.0.0.2", "--proxy-protocol",
           "--max-connections-per-address", "2"});
    unsigned short port = services_.back()->port();
    // The length is given because the bytes contain zeros: built from the pointer alone, the
    // string would end at the first of them, after four bytes.
    const std::string v2For10001{
        "\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0c\x0a\x00\x00\x01\x7f\x00\x00\x01\x9c\x40\x22\x3d", 28};
    struct Case {
        const char* what;
        const char* source;
        std::string bytes;
        int status;  // 0: closed without an answer
    };
    const Case cases[] = {
        {"a player through the proxy", "127.0.0.2", proxyLine("10.0.0.1") + sendRequest("p1"), 200},
        {"the same player in a version 2 header", "127.0.0.2", v2For10001 + sendRequest("p2"), 429},
        {"another player, whatever X-Forwarded-For says", "127.0.0.2",
         proxyLine("10.0.0.2") + sendRequest("p3", "X-Forwarded-For: 10.0.0.1\r\n"), 200},
        {"the proxy speaking for itself", "127.0.0.2", "PROXY UNKNOWN\r\n" + sendRequest("p4"), 200},
        {"the proxy without a header", "127.0.0.2", sendRequest("p5"), 0},
        {"the proxy with a malformed header", "127.0.0.2",
         "PROXY TCP4 10.0.0.9 127.0.0.1 1\r\n" + sendRequest("p6"), 0},
        {"a client that is no proxy, claiming an address", "127.0.0.3",
         proxyLine("10.0.0.3") + sendRequest("p7"), 400},
        {"that client as itself", "127.0.0.3", sendRequest("p8"), 200},
    };
    for (const Case& c : cases) {
        HttpClient client(port, c.source);
        client.setReadTimeout(5000);
        EXPECT_EQ(client.raw(c.bytes).status, c.status) << c.what;
        // Status 0 says only that no answer was read, so the close is checked on its own.
        if (c.status == 0) {
            EXPECT_TRUE(client.waitForClose()) << c.what;
        }
    }
    {
        // A header that comes in pieces is waited for.
        HttpClient client(port, "127.0.0.2");
        std::string line = proxyLine("10.0.0.4");
        // Nine bytes cut the line after "PROXY TCP", in the middle of a word, and the pause lets
        // that piece arrive by itself.
        client.write(line.substr(0, 9));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(client.raw(line.substr(9) + sendRequest("p9")).status, 200);
    }
    // The cap per address counts each player's connections, not the proxy's.
    std::vector<std::unique_ptr<HttpClient>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<HttpClient>(port, "127.0.0.2"));
        // The header is sent once, ahead of the first request, and names the player for the
        // connection.
        held.back()->write(proxyLine("10.0.0.5"));
        EXPECT_EQ(held.back()->get(listTarget).status, 200) << i;
    }
    HttpClient third(port, "127.0.0.2");
    third.setReadTimeout(2000);
    // No request follows: the header is enough to tell whose connection this is, and the 503 comes
    // on that alone.
    third.write(proxyLine("10.0.0.5"));
    EXPECT_EQ(third.read().status, 503) << "a third connection of one player";
    HttpClient other(port, "127.0.0.2");
    other.write(proxyLine("10.0.0.6"));
    EXPECT_EQ(other.get(listTarget).status, 200) << "another player through the same proxy";
    services_.back()->stop();
    // The two are the cases expecting status 0, the missing header and the malformed one. The
    // client that is no proxy got a 400 and is not counted here.
    EXPECT_NE(log().find("refused 2 x connection closed (no valid PROXY header from a trusted proxy)"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("trusted proxies (PROXY protocol)"), std::string::npos) << log();
}

}  // namespace
}  // namespace lx::server
