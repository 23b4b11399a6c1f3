#pragma once
// What day it is: the clock (the system's, or a file that tests move) and the time zone in
// which the daily lists turn over.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lx::server {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 UTC; nothing when the time cannot be read.
    virtual std::optional<std::int64_t> now() = 0;
};

std::unique_ptr<Clock> makeSystemClock();
// Reads the time from a file holding seconds since 1970 each time it is asked, so that a
// test can cross midnight without waiting for it.
std::unique_ptr<Clock> makeFileClock(std::string path);

class DayZone {
public:
    // "UTC", an offset ("+02:00", "-0530", "+3") or a zone name of the system's time zone
    // database ("Europe/Berlin"). Nothing for anything else.
    static std::optional<DayZone> parse(std::string_view text);

    // A named zone is served by the C library's local time, so the process takes it on as
    // its own zone; call once, before any thread starts.
    void install() const;

    // Days since 1970-01-01 of the calendar date at that moment in this zone.
    std::int64_t dayOf(std::int64_t unixSeconds) const;
    const std::string& describe() const { return text_; }

private:
    std::string text_;
    std::optional<int> offsetSeconds_;  // nothing: the named zone
};

// The day it is now in the day zone: the day a send counts for.
class Calendar {
public:
    Calendar(Clock& clock, const DayZone& zone) : clock_(clock), zone_(zone) {}
    // Days since 1970-01-01; nothing when the clock cannot be read.
    std::optional<std::int64_t> today() const {
        auto now = clock_.now();
        if (!now) return std::nullopt;
        return zone_.dayOf(*now);
    }

private:
    Clock& clock_;
    const DayZone& zone_;
};

}  // namespace lx::server
