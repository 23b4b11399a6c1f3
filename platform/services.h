#pragma once
// Every platform service, passed down explicitly as one struct of references.

#include "platform/application.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/module_loader.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "platform/store.h"
#include "platform/text_metrics.h"
#include "platform/tweens.h"

namespace lx {

struct Services {
    Stage& stage;
    Scheduler& scheduler;
    Tweens& tweens;
    Sound& sound;
    Stores& stores;
    Http& http;
    Links& links;
    Application& app;
    Random& random;
    const TextMetrics& metrics;
    const ModuleRegistry& modules;
};

}  // namespace lx
