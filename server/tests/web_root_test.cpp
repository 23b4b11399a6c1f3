// The service with --web-root: the browser game's files under /play/ beside the board, on
// the same port, with bad paths refused as any bad request is.

#include <gtest/gtest.h>

#include <fstream>

#include "service_harness.h"

namespace lx::server {
namespace {

class WebRootTest : public ServiceTest {
protected:
    WebRootTest() {
        std::filesystem::create_directories(dir_ / "web" / "fonts");
        std::ofstream(dir_ / "web" / "index.html") << "<!doctype html>page";
        std::ofstream(dir_ / "web" / "leximba.js") << "var Module;";
        std::ofstream(dir_ / "web" / "leximba.js.gz") << "packed";
        std::ofstream(dir_ / "secret.txt") << "secret";
    }
};

TEST_F(WebRootTest, ServesTheGameBesideTheBoardAndRefusesPathsOutOfItsFolder) {
    start({"--web-root", (dir_ / "web").string()});
    HttpClient c(services_.back()->port());
    Answer page = c.get("/play/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>page");
    EXPECT_EQ(c.get("/play/leximba.js?v=2").body, "var Module;");
    EXPECT_EQ(c.get("/play").status, 301);
    EXPECT_EQ(c.get("/loadAir.php?gameid=293&mod=1").status, 200);  // the board as before
    for (const char* bad :
         {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/fonts/..%2f..%2fsecret.txt"}) {
        Answer a = c.raw(std::string("GET ") + bad + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(a.status, 400) << bad;
        EXPECT_EQ(a.body.find("secret"), std::string::npos) << bad;
    }
    // HEAD keeps the length, a cached copy costs a 304, and a browser that takes gzip gets
    // the build's compressed copy; the connection carries on after each.
    Answer head = c.request("HEAD", "/play/leximba.js", {});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentLength, "11");
    EXPECT_TRUE(head.body.empty());
    Answer unchanged = c.request("GET", "/play/leximba.js", {}, "If-None-Match: *");
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.contentLength, "");  // not the file's length, nor 0
    EXPECT_TRUE(unchanged.keepsOpen);
    EXPECT_EQ(c.request("GET", "/play/leximba.js", {}, "Accept-Encoding: gzip").body, "packed");
    EXPECT_EQ(c.get("/play/missing.wasm").status, 404);
    EXPECT_EQ(c.post("/play/", "x=1").status, 405);
}

TEST_F(WebRootTest, WithoutTheOptionNothingIsServedAndABadFolderStopsTheStart) {
    start();
    EXPECT_EQ(HttpClient(services_.back()->port()).get("/play/").status, 404);
    std::string output;
    EXPECT_NE(runToExit({"--database", (dir_ / "other.db").string(), "--port", "0", "--web-root",
                         (dir_ / "missing").string()},
                        &output),
              0);
    EXPECT_NE(output.find("web folder"), std::string::npos) << output;
}

}  // namespace
}  // namespace lx::server
