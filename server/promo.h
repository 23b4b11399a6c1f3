#pragma once
// The promo answer (promo/loadAndroidIcon.php): the image and link the operator configured.

#include "server/options.h"
#include "server/routes.h"

namespace lx::server {

void addPromoRoute(Routes& routes, const Options& options);

}  // namespace lx::server
