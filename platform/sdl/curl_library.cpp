#include "platform/sdl/curl_library.h"

#include <SDL_loadso.h>

namespace lx::sdl {

std::vector<std::string> CurlLibrary::defaultNames() {
#if defined(_WIN32)
    return {"libcurl.dll", "libcurl-4.dll", "libcurl-x64.dll"};
#elif defined(__APPLE__)
    return {"libcurl.4.dylib", "libcurl.dylib"};
#else
    return {"libcurl.so.4", "libcurl.so"};
#endif
}

std::unique_ptr<CurlLibrary> CurlLibrary::load(const std::vector<std::string>& names, std::string* error) {
    std::string why = "no library to load";
    for (const std::string& name : names) {
        void* object = SDL_LoadObject(name.c_str());
        if (!object) {
            why = SDL_GetError();
            continue;
        }
        auto lib = std::make_unique<CurlLibrary>();
        bool all = true;
        auto find = [&](auto& fn, const char* symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(object, symbol));
            all = all && fn != nullptr;
        };
#define LX_CURL_FIND(name) find(lib->name, "curl_" #name);
        LX_CURL_FUNCTIONS(LX_CURL_FIND)
#undef LX_CURL_FIND
        // Never unloaded: what the library set up (TLS among it) may outlive its users.
        if (all) return lib;
        SDL_UnloadObject(object);
        why = name + " lacks some of libcurl's functions";
    }
    if (error) *error = why;
    return nullptr;
}

}  // namespace lx::sdl
