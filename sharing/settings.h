#pragma once
// What the app's outward links point at: values of the build, never chosen by the player.
// Tests and tools give their own.

#include <array>
#include <string>

#include "build_config.h"

namespace lx::sharing {

// The title the share texts give the app, whatever screen they are shared from.
inline constexpr const char* appTitle = "LEXIMBA";

// One other app of the maker, as a banner shows it.
struct OtherApp {
    std::string name;     // as the banner writes it
    std::string address;  // its page in the store app; empty: there is no such app
    bool set() const { return !address.empty(); }
};

struct Settings {
    // The app's store page on the web, given in both share texts.
    std::string storeAddress = build::storeAddress;
    // The random banner's three looks, one app each.
    std::array<OtherApp, 3> bannerApps{OtherApp{build::bannerNames[0], build::bannerAddresses[0]},
                                       OtherApp{build::bannerNames[1], build::bannerAddresses[1]},
                                       OtherApp{build::bannerNames[2], build::bannerAddresses[2]}};
    OtherApp singleApp{build::singleBannerName, build::singleBannerAddress};
    // A page in the store app, "{id}" standing for the store id.
    std::string storePageForm = build::storePageForm;
    // The promo server: the leaderboard service's base address, ending in '/'.
    std::string promoBase = build::leaderboardBase;
};

}  // namespace lx::sharing
