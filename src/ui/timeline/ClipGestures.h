#pragma once

class QWidget;

namespace norvo::ui {

// Whether the user is in the middle of something with `clip`: the button
// went down in one of its drags (a body, a grip) or scrub areas and is not
// up yet, the keyboard focus is on it or one of its children, or a menu of
// its own is open. The timeline keeps such a clip as it is however the view
// scrolls.
bool holdsGesture(const QWidget& clip);

} // namespace norvo::ui
