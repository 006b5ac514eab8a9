#pragma once

#include "editor/ports/FontPanel.h"

#include <QPointer>
#include <QWidget>

class QFontDialog;

namespace norvo::app {

// The shared font panel: one font dialog of our own, made on first use, that
// does not block the window behind it and has no buttons; each font chosen in
// it is a pick.
class DesktopFontPanel final : public editor::FontPanel {
public:
    explicit DesktopFontPanel(QWidget* parent = nullptr) : parent_(parent) {}
    ~DesktopFontPanel() override;
    DesktopFontPanel(const DesktopFontPanel&) = delete;
    DesktopFontPanel& operator=(const DesktopFontPanel&) = delete;

    void setPickHandler(PickHandler handler) override { handler_ = std::move(handler); }
    void show(const QFont& font) override;

    // The dialog, once it was shown.
    QFontDialog* dialog() const { return dialog_; }

private:
    QFontDialog* makeDialog();

    QPointer<QWidget> parent_;
    QPointer<QFontDialog> dialog_;
    PickHandler handler_;
};

} // namespace norvo::app
