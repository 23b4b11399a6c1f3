#pragma once
// The browser game's files (page, script, WebAssembly, fonts), served under "play/" so that
// the game and its board share one origin. The folder is read whole at start: a request
// can only ever reach a file that was in it then, whatever its path says.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/refusal_log.h"
#include "server/routes.h"

namespace lx::server {

// A file's answer, or why not; play/'s route turns it into the service's reply.
struct FileAnswer {
    int status = 200;
    std::string_view body;   // the file's bytes (or a short reason); empty for 304 and HEAD
    std::size_t length = 0;  // Content-Length (the file's, for HEAD too)
    // The views below are of literals or of the loaded files: good as long as the files.
    std::string_view contentType = "text/plain; charset=utf-8";
    std::string_view cacheControl = "no-store";
    std::string etag;             // empty: none
    std::string contentEncoding;  // "gzip" when the stored compressed copy is sent
    std::string location;         // a redirect's target
    std::string_view allow;       // with 405
    bool refused = false;         // a bad request, to be counted with the service's refusals
    bool varies = false;          // the answer depends on Accept-Encoding
};

class StaticFiles {
public:
    static constexpr std::uintmax_t maxFileSize = std::uintmax_t{64} << 20;
    static constexpr std::size_t maxFiles = 1000;
    // Reads every regular file under `root` (symbolic links to files outside are not
    // followed out of it). Nothing, and why, when the folder cannot be read or holds no
    // index.html.
    static std::unique_ptr<StaticFiles> load(const std::filesystem::path& root, std::string& error);

    // The answer to `method` for `name` (the request path after the service's base path,
    // "play", "play/" or "play/..."); nothing when the name is not under "play". `basePath`
    // ends in '/', for the redirect of "play" to "play/".
    std::optional<FileAnswer> answer(std::string_view method, std::string_view name,
                                     std::string_view basePath, std::string_view ifNoneMatch,
                                     std::string_view acceptEncoding) const;
    std::size_t size() const { return files_.size(); }

    // The content type of a file name by its extension.
    static std::string contentType(std::string_view name);

private:
    struct File {
        std::string bytes;
        std::string gzip;  // the build's compressed copy (name.gz), when there is one
        std::string etag;
        std::string type;
    };
    std::map<std::string, File, std::less<>> files_;  // by path below the root, '/'-separated
};

// Answers every request under "play" from `files`, which must outlive the routes; its
// refusals are counted in `log` as the service's others are.
void addPlayRoute(Routes& routes, const StaticFiles& files, std::string basePath, Log& log);

}  // namespace lx::server
