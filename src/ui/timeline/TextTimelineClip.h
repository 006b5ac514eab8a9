#pragma once

#include "core/project/TextOverlay.h"
#include "ui/timeline/ItemTimelineClip.h"

#include <functional>

namespace norvo::ui {

class ClipTrimHandle;

struct TextClipInputs {
    TextOverlay text;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const TextClipInputs&, const TextClipInputs&) = default;
};

// What a text clip reports. A move reports the block's new start, a resize
// its new duration, in seconds, each with false while the drag runs and
// true once at its end.
struct TextClipActions {
    std::function<void()> onSelect;
    std::function<void(double start, bool ended)> onMove;
    std::function<void(double duration, bool ended)> onResize;
    // A secondary click, at its place on the screen.
    std::function<void(QPoint globalPosition)> onContextMenu;
};

// The label region of a text clip: what takes its clicks and moves. For
// assistive technology a button named by the text, whose action "Select
// text" selects the block.
class TextClipLabel final : public QWidget {
public:
    explicit TextClipLabel(std::function<void()> select, QWidget* parent);
    void select();

private:
    std::function<void()> select_;
};

// One text block (a title or a caption, alike) on a text lane, 30 points
// high: a rounded bar, accent when selected, else purple, holding the
// block's text on one line 9 points in, and at its right end an 18-point
// grip whose bar is bright when selected and faint when not.
//
// A click on the label region selects the block and a drag of it moves the
// block, selecting an unselected one at its first change. Dragging the grip
// 1 point or more resizes the block from the duration it had at the drag's
// first change plus the travel, and never selects it.
class TextTimelineClip final : public ItemTimelineClip<TextClipInputs, TextClipActions> {
public:
    explicit TextTimelineClip(QWidget* parent = nullptr);

    TextClipLabel* labelRegion() const { return label_; }
    ClipTrimHandle* durationGrip() const { return grip_; }
    const std::optional<double>& durationOrigin() const { return durationOrigin_.held(); }

protected:
    void inputsChanged() override;
    double itemStart() const override { return inputs_.text.start; }
    bool moveSelects() const override { return !inputs_.selected; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resized(double dx, bool ended);
    void layOutChildren();

    TextClipLabel* label_ = nullptr;
    ClipTrimHandle* grip_ = nullptr;
    GestureOrigin<double> durationOrigin_;
};

} // namespace norvo::ui
