/*
 * Finds the handler for a request by path and method, and words the refusal when there is none.
 * add and addFolder fill two tables that dispatch searches in order of registration, exact paths
 * before folders. The tables have no lock, so they must be complete before several threads
 * dispatch.
 */
#include "server/routes.h"

namespace lx::server {
namespace {

std::string_view methodName(Method m) {
    switch (m) {
        case Method::Get:
            return "GET, HEAD";
        case Method::Head:
            return "HEAD";
        case Method::Post:
            return "POST";
        case Method::Other:
            break;
    }
    return {};
}

}  // namespace

Reply refuse(Log& log, Refusal kind, int status, std::string reason) {
    log.refused(kind);
    Reply r;
    r.status = status;
    r.body = std::move(reason) + "\n";
    r.contentType = textType;
    return r;
}

void Routes::add(std::string path, Method method, Handler handler) {
    std::string allow;
    for (Route& r : routes_) {
        if (r.path != path) continue;
        allow = r.allow;
        break;
    }
    // A path added for Get and then for Post ends up with "GET, HEAD, POST".
    allow += (allow.empty() ? "" : ", ") + std::string(methodName(method));
    // Every route of a path carries the same full list, so a 405 can quote whichever one it met.
    for (Route& r : routes_)
        if (r.path == path) r.allow = allow;
    routes_.push_back({std::move(path), method, allow, std::move(handler)});
}

void Routes::addFolder(std::string folder, Handler handler) {
    folders_.emplace_back(std::move(folder), std::move(handler));
}

void Routes::dispatch(const Request& request, Responder& responder) const {
    // Only the lookup treats HEAD as GET; the handler still sees Head in the request.
    Method wanted = request.method == Method::Head ? Method::Get : request.method;
    const Route* samePath = nullptr;
    for (const Route& r : routes_) {
        if (r.path != request.path) continue;
        if (r.method == wanted) return r.handler(request, responder);
        samePath = &r;
    }
    // A path known under another method gets its 405 and is not offered to the folders.
    if (!samePath) {
        for (const auto& [folder, handler] : folders_) {
            std::string_view path = request.path;
            // Folder "app" takes "app" and "app/x" but not "apple"; the size test comes first so
            // that the index stays within the path.
            if (path.substr(0, folder.size()) == folder &&
                (path.size() == folder.size() || path[folder.size()] == '/'))
                return handler(request, responder);
        }
        return responder.reply(refuse(log_, Refusal::NotFound, 404, "no such path"));
    }
    Reply r = refuse(log_, Refusal::WrongMethod, 405, "use " + samePath->allow);
    r.allow = samePath->allow;
    responder.reply(std::move(r));
}

}  // namespace lx::server
