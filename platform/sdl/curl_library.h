#pragma once
// libcurl's functions, loaded when the first request is made: the game starts, and draws
// its first frame, without the library and everything it brings (TLS, name lookup, ...).

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace lx::sdl {

// The functions the game calls, by their names without "curl_".
// clang-format off
#define LX_CURL_FUNCTIONS(X) \
    X(global_init) X(global_cleanup) \
    X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) \
    X(multi_info_read) \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)
// clang-format on

struct CurlLibrary {
#define LX_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    LX_CURL_FUNCTIONS(LX_CURL_MEMBER)
#undef LX_CURL_MEMBER

    // The names the library goes by on this system.
    static std::vector<std::string> defaultNames();
    // Loads the first of `names` that has every function (the library stays loaded for the
    // rest of the process); nothing, and why in `error`, when none does.
    static std::unique_ptr<CurlLibrary> load(const std::vector<std::string>& names, std::string* error);
};

}  // namespace lx::sdl
