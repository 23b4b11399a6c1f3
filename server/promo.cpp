/*
 * Formats the configured image and link once, when the route is added; each request is then
 * answered from that one shared reply, with unset options left out.
 */
#include "server/promo.h"

#include "platform/url_vars.h"

namespace lx::server {

void addPromoRoute(Routes& routes, const Options& options) {
    UrlVars answer;
    if (!options.promoImage.empty()) answer.add("image", options.promoImage);
    if (!options.promoLink.empty()) answer.add("link", options.promoLink);
    auto prepared = prepareReply(200, answer.encode());
    routes.add("promo/loadAndroidIcon.php", Method::Get,
               [prepared](const Request&, Responder& out) { out.reply(Reply::of(prepared)); });
}

}  // namespace lx::server
