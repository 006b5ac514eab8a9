#pragma once

#include "ui/widgets/SystemColors.h"

#include <QAbstractButton>
#include <QPalette>

namespace norvo::ui {

// The prominent style of a panel's main action: the accent colour with light
// text while enabled; a disabled button keeps the plain look.
inline void setProminentStyle(QAbstractButton* button) {
    QPalette prominent = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, accentColor(button->palette()));
        prominent.setColor(group, QPalette::ButtonText, button->palette().color(QPalette::HighlightedText));
    }
    button->setPalette(prominent);
}

} // namespace norvo::ui
