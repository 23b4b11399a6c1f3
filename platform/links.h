#pragma once
#include <optional>
#include <string>

namespace lx {

// The system's ways out of the app: opening an address, and the share sheet.
class Links {
public:
    virtual ~Links() = default;
    virtual void open(const std::string& address) = 0;
    // Makes the share sheet ready before its first use (a phone looks up its share
    // service once); a share before it still works, only slower.
    virtual void prepareShare() {}
    // `picture` is a path of an image the app ships, when there is one.
    virtual void share(const std::string& shortText, const std::optional<std::string>& picture,
                       const std::string& longText) = 0;
};

}  // namespace lx
