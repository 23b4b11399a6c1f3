/*
 * Turns an answer into HTTP/1.1 bytes. formatHead builds every header block. prepareReply uses it
 * to make one immutable keep-alive answer that many requests can share, while formatReply builds
 * the bytes for a single exchange, from a prepared answer's fields or from the reply's own.
 */
#include "server/reply.h"

namespace lx::server {
namespace {

std::string formatHead(int status, std::string_view contentType, std::size_t length, std::string_view allow,
                       Persistence persistence, std::string_view cacheControl = "no-store",
                       std::string_view headers = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head += statusText(status);
    head += "\r\nServer: leximba-leaderboard\r\nContent-Type: ";
    head += contentType;
    head += "\r\nCache-Control: ";
    head += cacheControl;
    head += "\r\n";
    // A 304 carries no body; a length there would stand for the full answer's, which it is not.
    if (status != 304) {
        head += "Content-Length: ";
        head += std::to_string(length);
        head += "\r\n";
    }
    if (!allow.empty()) {
        head += "Allow: ";
        head += allow;
        head += "\r\n";
    }
    // Copied in as given: each entry must bring its own line end, or it would run into the next
    // header.
    head += headers;
    // HTTP/1.1 keeps the connection by default, so KeepAlive adds no line; an HTTP/1.0 client has
    // to be told that its wish was granted.
    if (persistence == Persistence::Close) head += "Connection: close\r\n";
    if (persistence == Persistence::KeepAliveHttp10) head += "Connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}

}  // namespace

std::string_view statusText(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 417:
            return "Expectation Failed";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

std::shared_ptr<const PreparedReply> prepareReply(int status, std::string body,
                                                  std::string_view contentType) {
    auto prepared = std::make_shared<PreparedReply>();
    prepared->status = status;
    // Stored as a view, so the text must outlive the prepared reply, as the constants formType and
    // textType do.
    prepared->contentType = contentType;
    prepared->wire = formatHead(status, contentType, body.size(), {}, Persistence::KeepAlive);
    // Taken before the body goes in: with a 150-byte head and a 20-byte body, wire is 170 bytes
    // and its first 150 answer a HEAD.
    prepared->headSize = prepared->wire.size();
    prepared->wire += body;
    // Moved last, because the length and wire above still read it.
    prepared->body = std::move(body);
    return prepared;
}

std::string formatReply(const Reply& reply, Persistence persistence, bool head) {
    const PreparedReply* p = reply.prepared.get();
    int status = p ? p->status : reply.status;
    const std::string& body = p ? p->body : reply.body;
    std::string_view type = p ? p->contentType : reply.contentType;
    // A reply's close wins over the exchange's persistence, and applies to a prepared reply too.
    if (reply.close) persistence = Persistence::Close;
    // A prepared reply goes out with the default "no-store" and without Allow or further headers;
    // those fields of the Reply are not read.
    std::string out = p ? formatHead(status, type, body.size(), {}, persistence)
                        : formatHead(status, type, body.size(), reply.allow, persistence, reply.cacheControl,
                                     reply.headers);
    if (!head) out += body;
    return out;
}

}  // namespace lx::server
