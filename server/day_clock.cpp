/*
 * Supplies the time and turns it into a day number in a chosen zone. DayZone::parse() accepts UTC,
 * a fixed offset or the name of a zone file. Fixed offsets are plain arithmetic in dayOf(), while
 * a named zone goes through the C library's process-wide zone, so install() must run before
 * dayOf() can give that zone's dates.
 */
#include "server/day_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "server/boards.h"

namespace lx::server {
namespace {

class SystemClock final : public Clock {
public:
    std::optional<std::int64_t> now() override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

class FileClock final : public Clock {
public:
    explicit FileClock(std::string path) : path_(std::move(path)) {}
    std::optional<std::int64_t> now() override {
        // Opened anew on each call, so a rewritten file is seen at once; a missing or empty one
        // gives nothing.
        std::ifstream in(path_);
        std::string text;
        if (!(in >> text)) return std::nullopt;
        return parseDigits(text);
    }

private:
    std::string path_;
};

constexpr const char* zoneDatabase = "/usr/share/zoneinfo/";

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates towards zero, so one is taken off when a remainder is left and the signs
    // differ: -1 / 86400 gives day -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::optional<int> parseOffset(std::string_view text) {
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    int sign = text[0] == '-' ? -1 : 1;
    std::string digits;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // A colon passes only after the sign and two characters: "+02:00" is read as 0200, "+2:00"
        // is refused.
        if (text[i] == ':' && i == 3) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits += text[i];
    }
    int hours = 0, minutes = 0;
    if (digits.size() == 1 || digits.size() == 2) {
        hours = std::stoi(digits);
    } else if (digits.size() == 4) {
        hours = std::stoi(digits.substr(0, 2));
        minutes = std::stoi(digits.substr(2));
    } else {
        return std::nullopt;
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    // The sign covers the minutes too: "-0530" gives -(18000 + 1800) = -19800.
    return sign * (hours * 3600 + minutes * 60);
}

// A name of the zone database, checked to be one of its files so that a typo is refused
// instead of silently meaning UTC.
bool knownZoneName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
              c == '_' || c == '-' || c == '+'))
            return false;
    std::error_code ec;
    // With the error code, a failed lookup reads as false instead of throwing; a directory such as
    // "Europe" is refused as well.
    return std::filesystem::is_regular_file(std::string(zoneDatabase) + std::string(name), ec);
}

}  // namespace

std::unique_ptr<Clock> makeSystemClock() {
    return std::make_unique<SystemClock>();
}
std::unique_ptr<Clock> makeFileClock(std::string path) {
    return std::make_unique<FileClock>(std::move(path));
}

std::optional<DayZone> DayZone::parse(std::string_view text) {
    DayZone zone;
    zone.text_ = std::string(text);
    if (text == "UTC" || text == "Z") {
        zone.offsetSeconds_ = 0;
    } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        zone.offsetSeconds_ = parseOffset(text);
        if (!zone.offsetSeconds_) return std::nullopt;
    } else if (!knownZoneName(text)) {
        return std::nullopt;
    }
    // For a named zone offsetSeconds_ is still empty here, which is how install() and dayOf()
    // recognise one.
    return zone;
}

void DayZone::install() const {
    if (offsetSeconds_) return;
    setenv("TZ", (std::string(zoneDatabase) + text_).c_str(), 1);
    // localtime_r need not look at TZ itself, so the new zone is loaded here.
    tzset();
}

std::int64_t DayZone::dayOf(std::int64_t unixSeconds) const {
    if (offsetSeconds_) return floorDiv(unixSeconds + *offsetSeconds_, 86400);
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    using namespace std::chrono;
    // The local calendar date is counted, not elapsed seconds, so days of 23 or 25 hours still
    // advance the number by one.
    year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days{date}.time_since_epoch().count();
}

}  // namespace lx::server
