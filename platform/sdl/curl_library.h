#pragma once
// libcurl's functions, loaded when the first request is made: the game starts, and draws
// its first frame, without the library and everything it brings (TLS, name lookup, ...).

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace lx::sdl {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

    // The names the library goes by on this system.
    static std::vector<std::string> defaultNames();
    // Loads the first of `names` that has every function (the library stays loaded for the
    // rest of the process); nothing, and why in `error`, when none does.
    static std::unique_ptr<CurlLibrary> load(const std::vector<std::string>& names, std::string* error);
};

}  // namespace lx::sdl
