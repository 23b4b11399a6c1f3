#pragma once
// The one on-screen keyboard of the game: 27 keys `btn1`..`btn27` in the three rows of a
// QWERTY keyboard, upper-case letters only. Key 1 is an empty key at the start of the
// bottom row; an erase key `btnBack` may close that row. Which letter each key number
// carries is the caller's (the name field and the rounds number them differently); the
// rows always read Q..P, A..L, Z..M. A physical key types what the on-screen key types.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/node.h"
#include "platform/text_metrics.h"

namespace lx {

// The characters of keys 1..27 (index 0 unused); key 1 types nothing.
using KeyChars = std::array<std::string_view, 28>;

// The name field's numbering: the bottom row's letters count down from Z at key 27.
inline constexpr KeyChars nameKeyChars{"",  "",  "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S",
                                       "D", "F", "G", "H", "J", "K", "L", "M", "N", "B", "V", "C", "X", "Z"};
// The rounds' numbering: the bottom row's letters count up from Z at key 21.
inline constexpr KeyChars roundKeyChars{"",  "",  "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S",
                                        "D", "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B", "N", "M"};

struct KeyboardLayout {
    float top = 0;      // the first row's top
    float width = 390;  // the room it spreads over, from x 0
    float side = 12;    // margin at both sides
    float gap = 5;      // between two keys
    float keyHeight = 52;
    float rowGap = 7;
    bool eraseKey = true;  // `btnBack` at the end of the bottom row
    float textSize = 20;
};

struct Keyboard {
    std::array<Node*, 28> keys{};  // btn1..btn27 (index 0 unused)
    Node* erase = nullptr;         // btnBack, when there is one
    float bottom = 0;              // below the last row

    // What a physical key types: the on-screen key of that letter (either case), if any.
    Node* keyFor(std::string_view typed) const;
    // Presses the key of each letter typed on a physical keyboard; other characters
    // are ignored. True when one was a key's.
    bool type(std::string_view typed) const;
};

// Builds the keys straight into `parent`. `onChar` hears the character of a pressed key
// (never key 1's empty text); `onErase` the erase key.
Keyboard addKeyboard(Node& parent, const TextMetrics& metrics, const KeyChars& chars,
                     const KeyboardLayout& layout, std::function<void(const std::string&)> onChar,
                     std::function<void()> onErase = nullptr);

}  // namespace lx
