#pragma once

#include "editor/ports/Scheduler.h"
#include "ui/widgets/Binding.h"

#include <QPlainTextEdit>

#include <memory>
#include <string>

namespace norvo::ui {

// The text panel's editor of a block's text. Every keystroke is written
// through the binding at once, so the canvas shows it; the edit is ended (one
// undo step) when typing pauses for `typingPause`, when the editor loses
// focus, and before it shows another block or goes away. Changes from
// elsewhere (an undo) replace what it shows.
class TextBlockEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr double typingPause = 1;
    static constexpr int minimumTextHeight = 82;
    static constexpr int padding = 6;

    TextBlockEditor(std::shared_ptr<editor::Scheduler> scheduler, Binding<std::string> binding,
                    QWidget* parent = nullptr);
    ~TextBlockEditor() override;

    // Shows another block's text; the edit of the block shown so far is
    // ended first.
    void setBinding(Binding<std::string> binding);
    // Shows the stored text when it differs from what the editor holds.
    void refresh();
    // As tall as its lines, and at least `minimumTextHeight`.
    QSize sizeHint() const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void follow();
    void typed();
    void endTyping();

    std::shared_ptr<editor::Scheduler> scheduler_;
    Binding<std::string> binding_;
    std::vector<QMetaObject::Connection> followers_;
    editor::TimerHandle pause_;
    // Keystrokes were written that are not ended yet.
    bool typing_ = false;
    bool refreshing_ = false;
};

} // namespace norvo::ui
