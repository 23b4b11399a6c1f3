// The browser game's files: what is served under play/ and how, and the requests refused.

#include "server/static_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temp_folder.h"

namespace lx::server {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class StaticFilesTest : public ::testing::Test {
protected:
    StaticFilesTest() {
        write(web() / "index.html", "<!doctype html>");
        write(web() / "leximba.js", "var Module;");
        write(web() / "leximba.wasm", std::string("\0asm", 4));
        write(web() / "leximba.wasm.gz", "compressed");
        write(web() / "fonts" / "Roboto-Bold.ttf", "font");
        write(folder_.path() / "secret.txt", "secret");
        fs::create_symlink(folder_.path() / "secret.txt", web() / "outside.txt");
        std::string error;
        files_ = StaticFiles::load(web(), error);
        EXPECT_TRUE(files_) << error;
    }
    fs::path web() const { return folder_.path() / "web"; }
    FileAnswer get(std::string_view name, std::string_view acceptEncoding = {},
                   std::string_view etag = {}) const {
        auto a = files_->answer("GET", name, "/", etag, acceptEncoding);
        EXPECT_TRUE(a) << name;
        return a.value_or(FileAnswer{});
    }

    lx::testing::TempFolder folder_;
    std::unique_ptr<StaticFiles> files_;
};

TEST_F(StaticFilesTest, ServesEachFileWithItsTypeAndCaching) {
    struct Case {
        const char* name;
        const char* type;
        const char* body;
        const char* cache;
    };
    const Case cases[] = {
        {"play/", "text/html; charset=utf-8", "<!doctype html>", "no-cache"},
        {"play/index.html", "text/html; charset=utf-8", "<!doctype html>", "no-cache"},
        {"play/leximba.js", "text/javascript; charset=utf-8", "var Module;", "no-cache"},
        {"play/fonts/Roboto-Bold.ttf", "font/ttf", "font", "public, max-age=86400"},
    };
    for (const Case& c : cases) {
        FileAnswer a = get(c.name);
        EXPECT_EQ(a.status, 200) << c.name;
        EXPECT_EQ(a.contentType, c.type) << c.name;
        EXPECT_EQ(a.body, c.body) << c.name;
        EXPECT_EQ(a.length, std::string_view(c.body).size()) << c.name;
        EXPECT_EQ(a.cacheControl, c.cache) << c.name;
        EXPECT_FALSE(a.etag.empty()) << c.name;
    }
    FileAnswer wasm = get("play/leximba.wasm");
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(wasm.body, std::string_view("\0asm", 4));
}

TEST_F(StaticFilesTest, TheCompressedCopyGoesToBrowsersThatTakeItAndAnUnchangedFileIsNotSentAgain) {
    FileAnswer plain = get("play/leximba.wasm", "br");
    EXPECT_EQ(plain.contentEncoding, "");
    EXPECT_TRUE(plain.varies);
    FileAnswer gz = get("play/leximba.wasm", "gzip, deflate, br");
    EXPECT_EQ(gz.contentEncoding, "gzip");
    EXPECT_EQ(gz.body, "compressed");
    EXPECT_EQ(gz.contentType, "application/wasm");
    EXPECT_NE(gz.etag, plain.etag);
    EXPECT_EQ(get("play/leximba.wasm", "gzip;q=0").contentEncoding, "");
    EXPECT_EQ(get("play/leximba.wasm.gz").status, 404);  // the copy is no file of its own

    FileAnswer again = get("play/leximba.wasm", "gzip", gz.etag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(get("play/leximba.wasm", "", gz.etag).status, 200);  // another representation

    auto head = files_->answer("HEAD", "play/leximba.js", "/", "", "");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->length, std::string_view("var Module;").size());
}

TEST_F(StaticFilesTest, PathsOutOfTheFolderAndOtherBadRequestsAreRefused) {
    struct Case {
        const char* name;
        int status;
    };
    const Case cases[] = {
        {"play/../secret.txt", 400},
        {"play/fonts/../../secret.txt", 400},
        {"play/%2e%2e/secret.txt", 400},
        {"play/..%2fsecret.txt", 400},
        {"play/fonts%2f..%2f..%2fsecret.txt", 400},
        {"play/.%2E/secret.txt", 400},
        {"play/..\\secret.txt", 400},
        {"play/fonts/%00", 400},
        {"play/%zz", 400},
        {"play/%2", 400},
        {"play//index.html", 400},
        {"play/./index.html", 400},
        {"play/outside.txt", 404},  // a link out of the folder
        {"play/missing.js", 404},
        {"play/fonts", 404},
    };
    for (const Case& c : cases) {
        FileAnswer a = get(c.name);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_TRUE(a.refused) << c.name;
        EXPECT_EQ(a.body.find("secret"), std::string_view::npos) << c.name;
    }
    auto post = files_->answer("POST", "play/index.html", "/", "", "");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(post->allow, "GET, HEAD");
}

TEST_F(StaticFilesTest, OnlyNamesUnderPlayAreItsAndTheBareFolderRedirects) {
    for (const char* other : {"loadAir.php", "player", "playx/index.html", "", "index.html"})
        EXPECT_FALSE(files_->answer("GET", other, "/", "", "")) << other;
    auto bare = files_->answer("GET", "play", "/leximba/", "", "");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 301);
    EXPECT_EQ(bare->location, "/leximba/play/");
}

TEST(StaticFilesLoad, AFolderThatCannotServeTheGameIsAnError) {
    lx::testing::TempFolder folder;
    std::string error;
    EXPECT_FALSE(StaticFiles::load(folder.path() / "missing", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    write(folder.path() / "web" / "leximba.js", "x");
    EXPECT_FALSE(StaticFiles::load(folder.path() / "web", error));
    EXPECT_NE(error.find("index.html"), std::string::npos);
}

}  // namespace
}  // namespace lx::server
