#include "leaderboard/row_text.h"

#include <algorithm>
#include <iterator>

namespace lx::leaderboard {
namespace {

// A run of lower-case letters whose capitals lie `delta` code points away: every code
// point from `first` to `last`, or every other one when `step` is 2 (the alternating
// capital and small letters of the Latin, Greek and Cyrillic extensions).
struct CaseRun {
    char32_t first, last;
    int delta, step;
};

// The simple upper-case mappings of Unicode for every letter the game's font draws whose
// capital it draws too: Latin with all its extensions, Greek with its accented forms,
// Cyrillic with its extensions. A letter without a single capital (the German sharp s)
// keeps its form. Sorted by `first`.
constexpr CaseRun caseRuns[] = {
    {0x0061, 0x007A, -32, 1},    {0x00B5, 0x00B5, 743, 1},    {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},    {0x00FF, 0x00FF, 121, 1},    {0x0101, 0x012F, -1, 2},
    {0x0131, 0x0131, -232, 1},   {0x0133, 0x0137, -1, 2},     {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},     {0x017A, 0x017E, -1, 2},     {0x017F, 0x017F, -300, 1},
    {0x0180, 0x0180, 195, 1},    {0x0183, 0x0185, -1, 2},     {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},     {0x0192, 0x0192, -1, 1},     {0x0195, 0x0195, 97, 1},
    {0x0199, 0x0199, -1, 1},     {0x019A, 0x019A, 163, 1},    {0x019E, 0x019E, 130, 1},
    {0x01A1, 0x01A5, -1, 2},     {0x01A8, 0x01A8, -1, 1},     {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},     {0x01B4, 0x01B6, -1, 2},     {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},     {0x01BF, 0x01BF, 56, 1},     {0x01C5, 0x01C5, -1, 1},
    {0x01C6, 0x01C6, -2, 1},     {0x01C8, 0x01C8, -1, 1},     {0x01C9, 0x01C9, -2, 1},
    {0x01CB, 0x01CB, -1, 1},     {0x01CC, 0x01CC, -2, 1},     {0x01CE, 0x01DC, -1, 2},
    {0x01DD, 0x01DD, -79, 1},    {0x01DF, 0x01EF, -1, 2},     {0x01F2, 0x01F2, -1, 1},
    {0x01F3, 0x01F3, -2, 1},     {0x01F5, 0x01F5, -1, 1},     {0x01F9, 0x021F, -1, 2},
    {0x0223, 0x0233, -1, 2},     {0x023C, 0x023C, -1, 1},     {0x023F, 0x0240, 10815, 1},
    {0x0242, 0x0242, -1, 1},     {0x0247, 0x024F, -1, 2},     {0x0250, 0x0250, 10783, 1},
    {0x0251, 0x0251, 10780, 1},  {0x0252, 0x0252, 10782, 1},  {0x0253, 0x0253, -210, 1},
    {0x0254, 0x0254, -206, 1},   {0x0256, 0x0257, -205, 1},   {0x0259, 0x0259, -202, 1},
    {0x025B, 0x025B, -203, 1},   {0x025C, 0x025C, 42319, 1},  {0x0260, 0x0260, -205, 1},
    {0x0261, 0x0261, 42315, 1},  {0x0263, 0x0263, -207, 1},   {0x0265, 0x0265, 42280, 1},
    {0x0266, 0x0266, 42308, 1},  {0x0268, 0x0268, -209, 1},   {0x0269, 0x0269, -211, 1},
    {0x026B, 0x026B, 10743, 1},  {0x026C, 0x026C, 42305, 1},  {0x026F, 0x026F, -211, 1},
    {0x0271, 0x0271, 10749, 1},  {0x0272, 0x0272, -213, 1},   {0x0275, 0x0275, -214, 1},
    {0x027D, 0x027D, 10727, 1},  {0x0280, 0x0280, -218, 1},   {0x0283, 0x0283, -218, 1},
    {0x0287, 0x0287, 42282, 1},  {0x0288, 0x0288, -218, 1},   {0x0289, 0x0289, -69, 1},
    {0x028A, 0x028B, -217, 1},   {0x028C, 0x028C, -71, 1},    {0x0292, 0x0292, -219, 1},
    {0x029E, 0x029E, 42258, 1},  {0x0371, 0x0373, -1, 2},     {0x0377, 0x0377, -1, 1},
    {0x037B, 0x037D, 130, 1},    {0x03AC, 0x03AC, -38, 1},    {0x03AD, 0x03AF, -37, 1},
    {0x03B1, 0x03C1, -32, 1},    {0x03C2, 0x03C2, -31, 1},    {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},    {0x03CD, 0x03CE, -63, 1},    {0x03D0, 0x03D0, -62, 1},
    {0x03D1, 0x03D1, -57, 1},    {0x03D5, 0x03D5, -47, 1},    {0x03D6, 0x03D6, -54, 1},
    {0x03D7, 0x03D7, -8, 1},     {0x03D9, 0x03E1, -1, 2},     {0x03F0, 0x03F0, -86, 1},
    {0x03F1, 0x03F1, -80, 1},    {0x03F2, 0x03F2, 7, 1},      {0x03F3, 0x03F3, -116, 1},
    {0x03F5, 0x03F5, -96, 1},    {0x03F8, 0x03F8, -1, 1},     {0x03FB, 0x03FB, -1, 1},
    {0x0430, 0x044F, -32, 1},    {0x0450, 0x045F, -80, 1},    {0x0461, 0x0481, -1, 2},
    {0x048B, 0x04BF, -1, 2},     {0x04C2, 0x04CE, -1, 2},     {0x04CF, 0x04CF, -15, 1},
    {0x04D1, 0x052F, -1, 2},     {0x1D79, 0x1D79, 35332, 1},  {0x1D7D, 0x1D7D, 3814, 1},
    {0x1E01, 0x1E95, -1, 2},     {0x1E9B, 0x1E9B, -59, 1},    {0x1EA1, 0x1EFF, -1, 2},
    {0x1F00, 0x1F07, 8, 1},      {0x1F10, 0x1F15, 8, 1},      {0x1F20, 0x1F27, 8, 1},
    {0x1F30, 0x1F37, 8, 1},      {0x1F40, 0x1F45, 8, 1},      {0x1F51, 0x1F57, 8, 2},
    {0x1F60, 0x1F67, 8, 1},      {0x1F70, 0x1F71, 74, 1},     {0x1F72, 0x1F75, 86, 1},
    {0x1F76, 0x1F77, 100, 1},    {0x1F78, 0x1F79, 128, 1},    {0x1F7A, 0x1F7B, 112, 1},
    {0x1F7C, 0x1F7D, 126, 1},    {0x1F80, 0x1F87, 8, 1},      {0x1F90, 0x1F97, 8, 1},
    {0x1FA0, 0x1FA7, 8, 1},      {0x1FB0, 0x1FB1, 8, 1},      {0x1FB3, 0x1FB3, 9, 1},
    {0x1FBE, 0x1FBE, -7205, 1},  {0x1FC3, 0x1FC3, 9, 1},      {0x1FD0, 0x1FD1, 8, 1},
    {0x1FE0, 0x1FE1, 8, 1},      {0x1FE5, 0x1FE5, 7, 1},      {0x1FF3, 0x1FF3, 9, 1},
    {0x2170, 0x217F, -16, 1},    {0x2184, 0x2184, -1, 1},     {0x2C61, 0x2C61, -1, 1},
    {0x2C65, 0x2C65, -10795, 1}, {0x2C66, 0x2C66, -10792, 1}, {0x2C68, 0x2C6C, -1, 2},
    {0x2C73, 0x2C73, -1, 1},     {0x2C76, 0x2C76, -1, 1},     {0xA641, 0xA66D, -1, 2},
    {0xA681, 0xA69B, -1, 2},     {0xA723, 0xA72F, -1, 2},     {0xA733, 0xA76F, -1, 2},
    {0xA77A, 0xA77C, -1, 2},     {0xA77F, 0xA787, -1, 2},     {0xA78C, 0xA78C, -1, 1},
    {0xA791, 0xA793, -1, 2},     {0xA797, 0xA7A9, -1, 2}};

// Marks drawn over or under the letter before them, in the blocks of the scripts the font
// draws and the general blocks (variation selectors included: they belong to the letter).
constexpr std::pair<char32_t, char32_t> markRanges[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0x2DE0, 0x2DFF}, {0xA66F, 0xA672}, {0xA674, 0xA67D},
    {0xA69E, 0xA69F}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

bool inRanges(char32_t c, const std::pair<char32_t, char32_t>* begin,
              const std::pair<char32_t, char32_t>* end) {
    return std::any_of(begin, end, [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// Invisible characters that only steer other text (zero-width spaces and joiners, the
// direction overrides, the byte order mark, tags): a row drops them.
bool isInvisibleFormat(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xE0000 && c <= 0xE007F);
}

// Control characters, line and paragraph breaks and the spaces of every width: a row
// shows each as a plain space.
bool isSpaceLike(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

char32_t upperCaseOf(char32_t c) {
    if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 32 : c;
    auto it = std::upper_bound(std::begin(caseRuns), std::end(caseRuns), c,
                               [](char32_t v, const CaseRun& r) { return v < r.first; });
    if (it == std::begin(caseRuns)) return c;
    const CaseRun& r = *std::prev(it);
    if (c > r.last || (c - r.first) % static_cast<char32_t>(r.step) != 0) return c;
    return static_cast<char32_t>(static_cast<int>(c) + r.delta);
}

bool isCombiningMark(char32_t c) {
    return c >= 0x300 && inRanges(c, std::begin(markRanges), std::end(markRanges));
}

std::string rowText(std::string_view sent, bool upper) {
    std::u32string out;
    out.reserve(std::min(sent.size(), maxRowChars + 1));
    std::size_t chars = 0;  // whole characters kept
    int marks = 0;          // marks kept on the last of them
    // Takes one character; false once the row holds all it can.
    auto take = [&](char32_t c) {
        if (c >= 0x200B && isInvisibleFormat(c)) return true;
        if (isCombiningMark(c)) {
            // A mark belongs to the letter before it: none on a space or at the start, and
            // only a few on one letter, so that piled-up marks cannot grow the line.
            if (out.empty() || out.back() == U' ' || marks >= maxMarksPerChar) return true;
            out += c;
            ++marks;
            return true;
        }
        if (isSpaceLike(c)) {
            if (out.empty() || out.back() == U' ') return true;
            c = U' ';
        }
        if (chars == maxRowChars) return false;
        out += upper ? upperCaseOf(c) : c;
        ++chars;
        marks = 0;
        return true;
    };
    // Read a piece at a time (never splitting a character's bytes), so that a long text
    // costs only what the row keeps of it.
    constexpr std::size_t piece = 128;
    bool cut = false;
    for (std::size_t at = 0; at < sent.size() && !cut;) {
        std::size_t end = std::min(sent.size(), at + piece);
        while (end < sent.size() && (static_cast<unsigned char>(sent[end]) & 0xC0) == 0x80) ++end;
        for (char32_t c : decodeUtf8(sent.substr(at, end - at)))
            if (!take(c)) {
                cut = true;
                break;
            }
        at = end;
    }
    while (!out.empty() && out.back() == U' ') out.pop_back();
    if (cut) out += U'\u2026';
    return encodeUtf8(out);
}

}  // namespace lx::leaderboard
