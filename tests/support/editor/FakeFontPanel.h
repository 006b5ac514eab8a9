#pragma once

#include "editor/ports/FontPanel.h"

#include <vector>

namespace norvo::editor::testing {

// A font panel without a window: it remembers the fonts it was shown on, and
// `pick` stands for the user choosing a font in it.
class FakeFontPanel final : public FontPanel {
public:
    void setPickHandler(PickHandler handler) override { handler_ = std::move(handler); }
    void show(const QFont& font) override { shown.push_back(font); }

    void pick(const QFont& font) {
        if (handler_) handler_(font);
    }
    bool hasPickHandler() const { return static_cast<bool>(handler_); }

    std::vector<QFont> shown;

private:
    PickHandler handler_;
};

} // namespace norvo::editor::testing
