#pragma once

#include <Qt>

namespace norvo::ui {

// The cursor of a running gesture, shown over every widget of the application
// (an override cursor) until the gesture takes it down. It never stacks more
// than one level of its own, and goes with its owner.
class GestureCursor {
public:
    GestureCursor() = default;
    GestureCursor(const GestureCursor&) = delete;
    GestureCursor& operator=(const GestureCursor&) = delete;
    ~GestureCursor();

    // Shows `shape`, or changes the shape shown.
    void show(Qt::CursorShape shape);
    // Gives the pointer back its usual cursor.
    void clear();
    bool isShown() const { return shown_; }

private:
    bool shown_ = false;
};

} // namespace norvo::ui
