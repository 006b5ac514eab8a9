#pragma once

#include "editor/model/Observed.h"

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace norvo::ui {

// A titled group whose content opens and closes under its title. Whether it
// is open is `expanded`, a flag the group does not own: it follows the flag
// and a click on the title flips it, so that every group made over one flag
// opens and closes together, also one made later.
class DisclosureGroup final : public QWidget {
    Q_OBJECT
public:
    DisclosureGroup(const QString& title, editor::Observed<bool>& expanded, QWidget* parent = nullptr);

    QToolButton* titleButton() const { return title_; }
    QWidget* content() const { return content_; }
    // The stack of the content: 12 points apart, 8 points below the title.
    QVBoxLayout* contentStack() const { return contentStack_; }
    bool isExpanded() const;

private:
    void follow();

    editor::Observed<bool>& expanded_;
    QToolButton* title_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentStack_ = nullptr;
};

} // namespace norvo::ui
