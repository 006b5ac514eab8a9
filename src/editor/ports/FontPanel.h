#pragma once

#include <QFont>

#include <functional>

namespace norvo::editor {

// The shared font chooser: one panel that stays open beside the editing
// window without blocking it. Every font the user picks in it goes to the
// pick handler, on the GUI thread.
class FontPanel {
public:
    using PickHandler = std::function<void(const QFont& picked)>;

    virtual ~FontPanel() = default;

    // Sends the picks from now on to `handler`, in place of the handler set
    // before; an empty handler drops them.
    virtual void setPickHandler(PickHandler handler) = 0;
    // Shows the panel on `font` and brings it to the front, without reporting
    // that font as a pick. Returns at once.
    virtual void show(const QFont& font) = 0;
};

} // namespace norvo::editor
