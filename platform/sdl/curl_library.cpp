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
        find(lib->global_init, "curl_global_init");
        find(lib->global_cleanup, "curl_global_cleanup");
        find(lib->multi_init, "curl_multi_init");
        find(lib->multi_cleanup, "curl_multi_cleanup");
        find(lib->multi_add_handle, "curl_multi_add_handle");
        find(lib->multi_remove_handle, "curl_multi_remove_handle");
        find(lib->multi_perform, "curl_multi_perform");
        find(lib->multi_info_read, "curl_multi_info_read");
        find(lib->easy_init, "curl_easy_init");
        find(lib->easy_cleanup, "curl_easy_cleanup");
        find(lib->easy_setopt, "curl_easy_setopt");
        find(lib->easy_getinfo, "curl_easy_getinfo");
        find(lib->easy_strerror, "curl_easy_strerror");
        // Never unloaded: what the library set up (TLS among it) may outlive its users.
        if (all) return lib;
        SDL_UnloadObject(object);
        why = name + " lacks some of libcurl's functions";
    }
    if (error) *error = why;
    return nullptr;
}

}  // namespace lx::sdl
