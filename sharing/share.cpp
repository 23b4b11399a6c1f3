/*
 * Puts the title and the store address into a short and a long text and passes both to Links. The
 * button takes the same path, building its text anew at each press.
 */
#include "sharing/share.h"

#include <optional>

#include "sharing/settings.h"

namespace lx::sharing {
namespace {

std::string shortText() {
    return std::string("Check out this nice game ") + appTitle + "!";
}

}  // namespace

ShareText appShareText(const std::string& storeAddress) {
    return {shortText(), std::string("Check out this nice educational app ") + appTitle +
                             "! Free download: " + storeAddress};
}

ShareText scoreShareText(const std::string& score, const std::string& storeAddress) {
    return {shortText(), "I just scored " + score + " points in " + appTitle +
                             "! Will you beat my score? Free download: " + storeAddress};
}

void share(Links& links, const ShareText& text) {
    links.share(text.shortText, std::nullopt, text.longText);
}

void makeShareAppButton(Node& button, Links& links, std::string storeAddress) {
    links.prepareShare();
    // The handler owns its copy of the address but only refers to links, so links must outlive the
    // button.
    button.onPress = [&links, address = std::move(storeAddress)] { share(links, appShareText(address)); };
}

}  // namespace lx::sharing
