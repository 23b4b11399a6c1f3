#pragma once
// The boards' two requests: reading a list (loadAir.php) and sending a score (submitAir.php).
// The rules are plain functions of the request's text; BoardService puts them together with
// the kept answers, the send limit and the group commit.

#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "server/day_clock.h"
#include "server/group_commit.h"
#include "server/list_answers.h"
#include "server/rate_limiter.h"
#include "server/refusal_log.h"
#include "server/routes.h"
#include "server/score_store.h"

namespace lx::server {

// The list a query asks for ("gameid", "mod" and "datum" 1 for today or 2 for yesterday), or
// its refusal.
std::variant<ListKey, Reply> parseListRequest(std::string_view query, const Calendar& calendar, Log& log);
// The send a form asks for ("nickname", "score", "gameid", "gameMode"), or its refusal; the
// day is left for the caller.
std::variant<Send, Reply> parseSend(std::string_view body, Log& log);
// The answer to a send once its commit is over: durable (an outcome) or failed (nothing).
Reply sendReply(std::optional<SendOutcome> outcome, Log& log);

class BoardService {
public:
    struct Parts {
        ScoreStore& store;
        ListAnswers& answers;
        GroupCommitter& committer;
        RateLimiter& limiter;
        const Calendar& calendar;
        Log& log;
    };
    // `workers`: the transport threads, each of which reads through a reader of its own.
    BoardService(Parts parts, std::size_t workers);

    void list(const Request& request, Responder& responder);
    void submit(const Request& request, Responder& responder);

private:
    Parts parts_;
    std::vector<ListAnswers::View> views_;              // one per worker
    std::vector<std::unique_ptr<ListReader>> readers_;  // one per worker, opened at its first miss
};

void addBoardRoutes(Routes& routes, BoardService& boards);

}  // namespace lx::server
