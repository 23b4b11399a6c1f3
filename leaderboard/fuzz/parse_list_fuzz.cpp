// Any body at all must read as rows or as a failed read, within the row cap, and the
// rows must be exactly what a second reading of the same body gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "leaderboard/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto rows = lx::leaderboard::parseList(body);
    if (!rows) return 0;
    if (rows->size() > static_cast<std::size_t>(lx::leaderboard::maxRows)) std::abort();
    auto again = lx::leaderboard::parseList(body);
    if (!again || again->size() != rows->size()) std::abort();
    for (std::size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i].nick != (*again)[i].nick || (*rows)[i].score != (*again)[i].score) std::abort();
    return 0;
}
