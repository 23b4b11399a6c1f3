#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/links.h"

namespace lx::testing {

// Links that remember what the app asked the system to open or share.
class RecordingLinks : public Links {
public:
    struct Shared {
        std::string shortText;
        std::optional<std::string> picture;
        std::string longText;
    };
    void open(const std::string& address) override { opened_.push_back(address); }
    void prepareShare() override { ++prepared_; }
    void share(const std::string& shortText, const std::optional<std::string>& picture,
               const std::string& longText) override {
        shares_.push_back(Shared{shortText, picture, longText});
    }
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<Shared>& shares() const { return shares_; }
    // How often the share sheet was made ready.
    int prepared() const { return prepared_; }

private:
    std::vector<std::string> opened_;
    std::vector<Shared> shares_;
    int prepared_ = 0;
};

}  // namespace lx::testing
