#pragma once
// Banners of the maker's other apps: each shows one app, and a press opens that app's page
// in the store app. The random banner shows one of three apps, chosen anew each time it is
// made; a banner with no app to show is not made at all.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/links.h"
#include "platform/node.h"
#include "platform/random.h"
#include "platform/text_metrics.h"
#include "sharing/settings.h"

namespace lx::sharing {

class Banner : public Node {
public:
    static constexpr float height = 60;
    static constexpr float wideFrom = 280;  // from this width on, a "GET" pill stands at the right

    // One look per app of `apps` (1-based in their order); an app that is not set has an
    // empty look and is never shown. Shows look 1 until told otherwise.
    Banner(std::string name, const TextMetrics& metrics, Links& links, std::vector<OtherApp> apps,
           float width);

    // Shows the app of look `n`; false (nothing changed) when that look has no app.
    bool showLook(int n);
    const OtherApp& shown() const { return apps_.at(static_cast<std::size_t>(look() - 1)); }
    const std::vector<OtherApp>& apps() const { return apps_; }

private:
    void addLook(const TextMetrics& metrics, int n, float width);
    std::vector<OtherApp> apps_;
};

// The random banner ("mcBanner3"): one of the apps that are set, each as likely as the
// others. Null when none is set.
std::unique_ptr<Banner> makeRandomBanner(const TextMetrics& metrics, Links& links, Random& random,
                                         const std::array<OtherApp, 3>& apps, float width);
// The single banner ("mcBanner"). Null when its app is not set.
std::unique_ptr<Banner> makeSingleBanner(const TextMetrics& metrics, Links& links, const OtherApp& app,
                                         float width);

}  // namespace lx::sharing
