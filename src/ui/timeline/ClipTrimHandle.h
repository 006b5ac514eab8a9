#pragma once

#include "ui/timeline/ClipDrag.h"

#include <QWidget>

#include <functional>

namespace norvo::ui {

// One edge grip of a timeline clip: a transparent strip whose whole area
// takes drags of the left button. A drag starts once the pointer has moved 1
// point from the press; from then on it reports the pointer's horizontal
// travel since the press at every move, and once more when the button comes
// up. A drag cut short (the grip hides, its window is deactivated, a popup
// opens) reports that instead, with the last travel reported. Travel is
// measured on the screen, or in the timeline content for grips whose clip
// moves while they are dragged. The grip draws nothing itself: its clip
// draws it.
class ClipTrimHandle final : public QWidget {
public:
    struct Callbacks {
        std::function<void(double dx)> changed;
        std::function<void(double dx)> ended;
        std::function<void(double lastDx)> cancelled;
    };

    static constexpr double minimumDistance = 1;

    explicit ClipTrimHandle(QWidget* parent = nullptr, ClipDrag::Space space = ClipDrag::Space::screen);

    void setCallbacks(const Callbacks& callbacks);
    bool isDragging() const { return drag_->isDragging(); }

private:
    ClipDrag* drag_ = nullptr;
};

} // namespace norvo::ui
