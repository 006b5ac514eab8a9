/*
 * Implements the text block editor, which writes each keystroke through its binding and groups
 * keystrokes into one edit. typed writes the text, marks typing and restarts a pause timer from
 * the scheduler. endTyping ends the binding's edit once; it is called from the timer, from focus
 * loss, and via endLater on rebinding or destruction. follow connects refresh to the binding's
 * change sources. The refreshing_ flag keeps text replaced by refresh from being written back.
 */
#include "ui/widgets/TextBlockEditor.h"

#include "ui/widgets/DeferredEnd.h"

#include <QFocusEvent>
#include <QTextCursor>

#include <algorithm>

namespace norvo::ui {

TextBlockEditor::TextBlockEditor(std::shared_ptr<editor::Scheduler> scheduler, Binding<std::string> binding,
                                 QWidget* parent)
    : QPlainTextEdit(parent), scheduler_(std::move(scheduler)), binding_(std::move(binding)) {
    setObjectName(QStringLiteral("textEditor"));
    setAccessibleName(tr("Text"));
    setMinimumHeight(minimumTextHeight);
    // Grows with its lines rather than with the room a panel has to spare.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont larger = font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    setFont(larger);
    QColor fill = palette().color(QPalette::Text);
    // The background is the text colour at 8% opacity. It goes into the style sheet as rgba with a
    // 0–255 alpha, so 0.08 becomes 20.
    fill.setAlphaF(0.08f);
    setStyleSheet(
        QStringLiteral("QPlainTextEdit#textEditor { border: none; border-radius: 8px; padding: %1px; "
                       "background: rgba(%2, %3, %4, %5); }")
            .arg(padding)
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alpha()));
    connect(this, &QPlainTextEdit::textChanged, this, &TextBlockEditor::typed);
    // Adding or removing a line changes sizeHint, so the layout is asked to query it again.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGeometry(); });
    follow();
    refresh();
}

TextBlockEditor::~TextBlockEditor() {
    // Cancelling the pause first keeps the timer from calling endTyping on an editor that no
    // longer exists.
    pause_.cancel();
    if (typing_) endLater(binding_);
}

void TextBlockEditor::setBinding(Binding<std::string> binding) {
    pause_.cancel();
    // The pending edit is ended on the old binding before binding_ is replaced.
    if (typing_) endLater(binding_);
    typing_ = false;
    binding_ = std::move(binding);
    follow();
    refresh();
}

void TextBlockEditor::follow() {
    // Connections to the previous binding's sources are dropped, so changes to a block no longer
    // shown do not refresh this editor.
    for (const QMetaObject::Connection& follower : followers_)
        disconnect(follower);
    followers_.clear();
    for (const editor::ChangeSignal* source : binding_.sources())
        followers_.push_back(
            connect(source, &editor::ChangeSignal::changed, this, &TextBlockEditor::refresh));
}

void TextBlockEditor::refresh() {
    const QString stored = QString::fromStdString(binding_.get());
    // Equal text skips setPlainText, which would otherwise reset the cursor each time this
    // editor's own write comes back as a change.
    if (stored == toPlainText()) return;
    const int cursorPosition = textCursor().position();
    refreshing_ = true;
    setPlainText(stored);
    refreshing_ = false;
    QTextCursor cursor = textCursor();
    // The cursor keeps its old offset, clamped to the new length: at position 12, in text now 5
    // characters long, it lands at 5.
    cursor.setPosition(std::min(cursorPosition, static_cast<int>(stored.size())));
    setTextCursor(cursor);
}

QSize TextBlockEditor::sizeHint() const {
    const int lines = std::max(1, blockCount());
    // One line spacing per block plus the document margin on both sides; padding and frame are
    // then added on both sides.
    const int text = lines * fontMetrics().lineSpacing() + 2 * static_cast<int>(document()->documentMargin());
    const int height = text + 2 * (padding + frameWidth());
    return {QPlainTextEdit::sizeHint().width(), std::max(minimumTextHeight, height)};
}

void TextBlockEditor::typed() {
    // Text set by refresh came from the binding, so it is not written back.
    if (refreshing_) return;
    // A rejected write starts no typing state and no timer.
    if (!binding_.write(toPlainText().toStdString())) return;
    typing_ = true;
    pause_.cancel();
    // Every keystroke restarts the pause, so the edit ends typingPause seconds after the last one.
    pause_ = scheduler_->after(typingPause, [this] { endTyping(); });
}

void TextBlockEditor::endTyping() {
    pause_.cancel();
    if (!typing_) return;
    typing_ = false;
    binding_.end();
}

void TextBlockEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Losing focus to a popup, such as a context menu, keeps the edit open.
    if (event->reason() != Qt::PopupFocusReason) endTyping();
}

} // namespace norvo::ui
