#include "server/board_routes.h"

#include <chrono>

#include "platform/url_vars.h"

namespace lx::server {
namespace {

// A board's game id and mode, given as text.
std::optional<Board> parseBoard(const UrlVars& vars, std::string_view modeName) {
    const std::string* game = vars.find("gameid");
    const std::string* mode = vars.find(modeName);
    if (!game || !mode) return std::nullopt;
    auto g = parseDigits(*game), m = parseDigits(*mode);
    if (!g || !m || *g > 1'000'000 || *m > 1'000'000) return std::nullopt;
    Board board{static_cast<int>(*g), static_cast<int>(*m)};
    if (!scoreCeiling(board)) return std::nullopt;
    return board;
}

}  // namespace

std::variant<ListKey, Reply> parseListRequest(std::string_view query, const Calendar& calendar, Log& log) {
    auto vars = UrlVars::decode(query);
    if (!vars) return refuse(log, Refusal::BadForm, 400, "query is not URL-encoded variables");
    auto board = parseBoard(*vars, "mod");
    if (!board) return refuse(log, Refusal::UnknownBoard, 400, "unknown game or mode");
    const std::string* datum = vars->find("datum");
    if (!datum) return ListKey{*board, allTime};
    if (*datum != "1" && *datum != "2") return refuse(log, Refusal::BadPeriod, 400, "datum must be 1 or 2");
    auto today = calendar.today();
    if (!today) return refuse(log, Refusal::StoreFailed, 503, "clock unavailable");
    return ListKey{*board, *datum == "1" ? *today : *today - 1};
}

std::variant<Send, Reply> parseSend(std::string_view body, Log& log) {
    auto vars = UrlVars::decode(body);
    if (!vars) return refuse(log, Refusal::BadForm, 400, "body is not URL-encoded variables");
    auto board = parseBoard(*vars, "gameMode");
    if (!board) return refuse(log, Refusal::UnknownBoard, 400, "unknown game or mode");
    const std::string* nickname = vars->find("nickname");
    if (!nickname || !validNickname(*nickname))
        return refuse(log, Refusal::BadNickname, 400, "nickname must be 1 to 20 letters or digits");
    const std::string* scoreText = vars->find("score");
    auto score = parseDigits(scoreText ? std::string_view(*scoreText) : std::string_view{});
    std::int64_t ceiling = *scoreCeiling(*board);
    if (!score || *score > ceiling)
        return refuse(log, Refusal::BadScore, 400,
                      "score must be a whole number from 0 to " + std::to_string(ceiling));
    return Send{*board, *nickname, *score, 0};
}

Reply sendReply(std::optional<SendOutcome> outcome, Log& log) {
    if (!outcome) return refuse(log, Refusal::StoreFailed, 503, "store unavailable");
    Reply r;
    r.body = *outcome == SendOutcome::Stored ? "result=stored" : "result=kept";
    return r;
}

BoardService::BoardService(Parts parts, std::size_t workers)
    : parts_(parts), views_(workers), readers_(workers) {}

void BoardService::list(const Request& request, Responder& responder) {
    auto parsed = parseListRequest(request.query, parts_.calendar, parts_.log);
    if (auto* refusal = std::get_if<Reply>(&parsed)) return responder.reply(std::move(*refusal));
    ListKey list = std::get<ListKey>(parsed);
    auto answer = parts_.answers.find(views_[request.worker], list);
    if (!answer) {
        auto& reader = readers_[request.worker];
        if (!reader) reader = parts_.store.openReader();
        if (reader) answer = parts_.answers.load(list, *reader);
        if (!answer)
            return responder.reply(refuse(parts_.log, Refusal::StoreFailed, 503, "store unavailable"));
    }
    responder.reply(Reply::of(std::move(answer)));
}

void BoardService::submit(const Request& request, Responder& responder) {
    auto parsed = parseSend(request.body, parts_.log);
    if (auto* refusal = std::get_if<Reply>(&parsed)) return responder.reply(std::move(*refusal));
    Send send = std::move(std::get<Send>(parsed));
    if (!parts_.limiter.allow(request.client, std::chrono::steady_clock::now()))
        return responder.reply(refuse(parts_.log, Refusal::RateLimited, 429, "too many sends"));
    auto today = parts_.calendar.today();
    if (!today) return responder.reply(refuse(parts_.log, Refusal::StoreFailed, 503, "clock unavailable"));
    send.day = *today;
    // The answer waits for the commit that makes the send durable.
    parts_.committer.submit(std::move(send),
                            [respond = responder.later(), &log = parts_.log](
                                std::optional<SendOutcome> outcome) { respond(sendReply(outcome, log)); });
}

void addBoardRoutes(Routes& routes, BoardService& boards) {
    routes.add("loadAir.php", Method::Get,
               [&boards](const Request& r, Responder& out) { boards.list(r, out); });
    routes.add("submitAir.php", Method::Post,
               [&boards](const Request& r, Responder& out) { boards.submit(r, out); });
}

}  // namespace lx::server
