/*
 * Keeps one panel in a margin-free layout. The panel is replaced only when a watched change signal
 * fires and the key function returns a string different from the one recorded at the last build.
 */
#include "ui/inspector/PanelSlot.h"

#include <QVBoxLayout>

namespace norvo::ui {

PanelSlot::PanelSlot(Key key, Build build, const std::vector<const editor::ChangeSignal*>& sources,
                     QWidget* parent)
    : QWidget(parent), key_(std::move(key)), build_(std::move(build)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The first build happens before any signal is connected, so `builtFor_` already holds a key
    // when `follow` first compares.
    rebuild();
    for (const editor::ChangeSignal* source : sources)
        connect(source, &editor::ChangeSignal::changed, this, &PanelSlot::follow);
}

void PanelSlot::follow() {
    if (key_() != builtFor_) rebuild();
}

void PanelSlot::rebuild() {
    if (panel_ != nullptr) {
        layout_->removeWidget(panel_);
        panel_->hide();
        panel_->deleteLater();
    }
    // The key is read before `build_` runs, so a key change made while building is seen at the
    // next notification.
    builtFor_ = key_();
    panel_ = build_();
    layout_->addWidget(panel_);
}

} // namespace norvo::ui
