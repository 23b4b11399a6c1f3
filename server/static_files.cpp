/*
 * Loads a web folder into a map held in memory and answers HTTP requests from that map, without
 * touching the disk again. The work runs in two phases: load must succeed first and fills each
 * entry with its bytes, tag, type and optional gzip copy; answer then only reads them. A request
 * passes from the route to answer, which cleans the path, looks it up, picks a coding and checks
 * the client's cached tag. The result holds views into the loaded entries, so the route copies the
 * body into its own reply.
 */
#include "server/static_files.h"

#include <fstream>
#include <system_error>

namespace lx::server {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored on platforms that translate line endings; the tag and the
// length are taken from them. On false, `out` is not to be used.
bool readWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// FNV-1a of the bytes, as a quoted entity tag.
std::string etagOf(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended before the
    // XOR. The multiplication wraps modulo 2^64, which is well defined for this type.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    static const char* digits = "0123456789abcdef";
    std::string tag = "\"";
    // Goes from the top four bits to the lowest, keeping leading zeros, so a tag is always 16
    // digits and two quotes. Empty input gives "cbf29ce484222325", the starting value.
    for (int shift = 60; shift >= 0; shift -= 4) tag += digits[(h >> shift) & 15];
    return tag + "\"";
}

// Returns -1 for a character that is not a hex digit, which cleanPath takes as a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path below "play/" with its escapes decoded, split into names: nothing when it is not
// a plain relative path (an escape that is not one, a control character, a backslash, an
// empty name, "." or "..").
std::optional<std::string> cleanPath(std::string_view raw) {
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            // Both digits must exist: in "%4" the index i + 2 is past the end, while "%41" just
            // fits.
            if (i + 2 >= raw.size()) return std::nullopt;
            int hi = hexValue(raw[i + 1]), lo = hexValue(raw[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, a '/'. Decoding comes before the split below, so an
            // escaped slash separates names and "%2e%2e" is caught as "..". It happens once:
            // "%252e" stays the literal text "%2e".
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // The cast lets UTF-8 bytes through; where char is signed they would be negative and count
        // as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
        decoded += c;
    }
    std::size_t start = 0;
    // The comparison is <= so that the empty name after a final slash is seen too: "a/" has size
    // 2, start becomes 2, and the last part is empty, hence refused.
    while (start <= decoded.size()) {
        std::size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        std::string_view part(decoded.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    return decoded;
}

// The body is a view of `reason`, so callers must pass text that outlives the answer, such as a
// literal.
FileAnswer plain(int status, std::string_view reason, bool refused) {
    FileAnswer a;
    a.status = status;
    a.body = reason;
    a.length = reason.size();
    a.refused = refused;
    return a;
}

bool accepts(std::string_view acceptEncoding, std::string_view coding) {
    // A list of codings with optional weights; "gzip;q=0" refuses it.
    std::size_t start = 0;
    while (start < acceptEncoding.size()) {
        std::size_t end = acceptEncoding.find(',', start);
        if (end == std::string_view::npos) end = acceptEncoding.size();
        std::string_view item = acceptEncoding.substr(start, end - start);
        start = end + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        std::string_view name = item.substr(0, item.find(';'));
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // The first item with this name decides. A "*" item does not match, so such a client gets
        // the uncompressed bytes.
        if (name != coding) continue;
        std::size_t q = item.find("q=");
        // A weight counts as zero when nothing but zeros, dots and spaces follows "q=":
        // "gzip;q=0.5" leaves a 5 and is accepted, "gzip;q=0.000" is not.
        return q == std::string_view::npos ||
               item.substr(q + 2).find_first_not_of("0. ") != std::string_view::npos;
    }
    return false;
}

}  // namespace

std::string StaticFiles::contentType(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // Compares endings case-sensitively, so "A.PNG" falls through to the generic type. No
    // extension here is the ending of another, so the table's order does not matter.
    for (const auto& [ext, type] : types)
        if (name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext)
            return std::string(type);
    return "application/octet-stream";
}

std::unique_ptr<StaticFiles> StaticFiles::load(const fs::path& root, std::string& error) {
    std::error_code ec;
    // Resolving links in the root first makes it comparable with the resolved file paths below.
    fs::path base = fs::canonical(root, ec);
    if (ec || !fs::is_directory(base, ec)) {
        error = "cannot read the web folder " + root.string();
        return nullptr;
    }
    auto files = std::unique_ptr<StaticFiles>(new StaticFiles());
    std::map<std::string, std::string> compressed;
    // `ec` carries failures out of the loop: an error on opening, on advancing or from the break
    // ends it, and the check after the loop turns it into a failed load.
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::path real = fs::canonical(it->path(), ec);
        if (ec) break;
        // A link that leads out of the folder is not served.
        auto rel = real.lexically_relative(base);
        // With base /srv/web, a target /srv/other/a.js becomes "../other/a.js" and is skipped.
        if (rel.empty() || *rel.begin() == "..") continue;
        if (!fs::is_regular_file(real, ec)) continue;
        // The name comes from the entry's own path, not its target, so a link within the folder is
        // served under the link's name.
        std::string name = it->path().lexically_relative(base).generic_string();
        if (fs::file_size(real, ec) > maxFileSize || ec) {
            error = "the web folder's file " + name + " is larger than 64 MiB";
            return nullptr;
        }
        // Compressed copies count towards the limit as well, including those that later find no
        // partner.
        if (files->files_.size() + compressed.size() >= maxFiles) {
            error = "the web folder holds more than " + std::to_string(maxFiles) + " files";
            return nullptr;
        }
        std::string bytes;
        if (!readWhole(real, bytes)) {
            error = "cannot read " + real.string();
            return nullptr;
        }
        if (name.size() > 3 && name.substr(name.size() - 3) == ".gz") {
            // Set aside because directory order is unspecified: "app.js.gz" may turn up before
            // "app.js".
            compressed[name.substr(0, name.size() - 3)] = std::move(bytes);
            continue;
        }
        File f;
        // The tag and the type must be computed before `bytes` and `name` are moved away.
        f.etag = etagOf(bytes);
        f.type = contentType(name);
        f.bytes = std::move(bytes);
        files->files_.emplace(std::move(name), std::move(f));
    }
    if (ec) {
        error = "cannot read the web folder " + root.string() + ": " + ec.message();
        return nullptr;
    }
    // A compressed copy without its plain file is dropped here, so it is never served under either
    // name.
    for (auto& [name, gz] : compressed)
        if (auto it = files->files_.find(name); it != files->files_.end()) it->second.gzip = std::move(gz);
    // A request for "play/" is answered with this entry, so a successful load guarantees that it
    // exists.
    if (!files->files_.count("index.html")) {
        error = "the web folder " + root.string() + " holds no index.html";
        return nullptr;
    }
    return files;
}

std::optional<FileAnswer> StaticFiles::answer(std::string_view method, std::string_view name,
                                              std::string_view basePath, std::string_view ifNoneMatch,
                                              std::string_view acceptEncoding) const {
    constexpr std::string_view prefix = "play";
    // The second test keeps out names that merely begin alike: "player.js" has 'e' where the slash
    // must be.
    if (name.substr(0, prefix.size()) != prefix ||
        (name.size() > prefix.size() && name[prefix.size()] != '/'))
        return std::nullopt;
    bool head = method == "HEAD";
    if (method != "GET" && !head) {
        FileAnswer a = plain(405, "use GET\n", true);
        a.allow = "GET, HEAD";
        return a;
    }
    if (name == prefix) {
        // The page's own addresses (fonts/, leximba.js) are relative to the folder.
        FileAnswer a = plain(301, "", false);
        a.location = std::string(basePath) + "play/";
        return a;
    }
    std::string_view rest = name.substr(prefix.size() + 1);
    std::optional<std::string> path =
        rest.empty() ? std::optional<std::string>("index.html") : cleanPath(rest);
    if (!path) return plain(400, "bad path\n", true);
    auto it = files_.find(*path);
    if (it == files_.end()) return plain(404, "no such file\n", true);
    const File& f = it->second;
    FileAnswer a;
    a.contentType = f.type;
    // The page, the script and the module carry no version in their names: a browser asks
    // again each time (an unchanged file costs a 304). The fonts stay for a day.
    bool fixedName = f.type.rfind("font/", 0) == 0 || f.type.rfind("image/", 0) == 0;
    a.cacheControl = fixedName ? "public, max-age=86400" : "no-cache";
    // Set even when the plain bytes are sent, so that a shared cache does not give one client's
    // coding to another that cannot read it.
    a.varies = !f.gzip.empty();
    bool gzip = !f.gzip.empty() && accepts(acceptEncoding, "gzip");
    // A reference, not a copy: the body below is a view of it and must point into the stored
    // entry.
    const std::string& bytes = gzip ? f.gzip : f.bytes;
    // Each coding is its own representation, with its own tag.
    a.etag = gzip ? f.etag.substr(0, f.etag.size() - 1) + "-gz\"" : f.etag;
    if (gzip) a.contentEncoding = "gzip";
    // A substring search copes with a list of tags and with a W/ prefix. The closing quote is part
    // of the tag, so the plain tag does not match inside the "-gz" one.
    if (!ifNoneMatch.empty() && (ifNoneMatch == "*" || ifNoneMatch.find(a.etag) != std::string_view::npos)) {
        a.status = 304;
        a.length = 0;
        return a;
    }
    a.length = bytes.size();
    if (!head) a.body = bytes;
    return a;
}

void addPlayRoute(Routes& routes, const StaticFiles& files, std::string basePath, Log& log) {
    // `files` and `log` are captured by reference, so both must outlive the routes; the base path
    // is owned by the handler.
    routes.addFolder("play", [&files, &log, basePath = std::move(basePath)](const Request& request,
                                                                            Responder& out) {
        // The transport leaves out a HEAD's body and keeps its length: HEAD is answered as GET.
        std::string_view method = request.method == Method::Get || request.method == Method::Head ? "GET"
                                  : request.method == Method::Post                                ? "POST"
                                                                                                  : "OTHER";
        auto file = files.answer(method, request.path, basePath, request.ifNoneMatch, request.acceptEncoding);
        if (!file) return out.reply(refuse(log, Refusal::NotFound, 404, "no such path"));
        // A refusal is only counted here; its status and short reason still go out through the
        // reply below. Besides 405 and 404, the remaining refused status is 400.
        if (file->refused)
            log.refused(file->status == 405   ? Refusal::WrongMethod
                        : file->status == 404 ? Refusal::NotFound
                                              : Refusal::BadHttp);
        Reply r;
        r.status = file->status;
        r.body.assign(file->body.data(), file->body.size());
        r.contentType = file->contentType;
        r.cacheControl = file->cacheControl;
        r.allow = file->allow;
        r.headers = "X-Content-Type-Options: nosniff\r\n";
        auto header = [&r](std::string_view name, const std::string& value) {
            // Empty values are left out, so an error or a redirect carries no ETag line.
            if (!value.empty()) r.headers += std::string(name) + ": " + value + "\r\n";
        };
        header("ETag", file->etag);
        header("Content-Encoding", file->contentEncoding);
        header("Location", file->location);
        if (file->varies) r.headers += "Vary: Accept-Encoding\r\n";
        out.reply(std::move(r));
    });
}

}  // namespace lx::server
