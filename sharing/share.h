#pragma once
// Sharing the app and a score through the system's share sheet: the texts, and the button
// that shares the app.

#include <string>

#include "platform/links.h"
#include "platform/node.h"

namespace lx::sharing {

struct ShareText {
    std::string shortText;
    std::string longText;
};

// "Check out this nice educational app LEXIMBA! Free download: <store page>".
ShareText appShareText(const std::string& storeAddress);
// The score exactly as the caller shows it: "I just scored <score> points in LEXIMBA! ...".
ShareText scoreShareText(const std::string& score, const std::string& storeAddress);

// Opens the share sheet with the text and no picture.
void share(Links& links, const ShareText& text);

// Makes `button` share the app on a press; the share sheet is made ready at once.
void makeShareAppButton(Node& button, Links& links, std::string storeAddress);

}  // namespace lx::sharing
