/*
 * Builds a group made of a flat title button over a content widget with its own vertical stack.
 * The shared expanded flag is read only by follow, which sets the title's arrow and the content's
 * visibility. A click on the title only flips the flag, leaving the display change to the
 * observer.
 */
#include "ui/inspector/DisclosureGroup.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

constexpr int contentSpacing = 12;
constexpr int contentTopPadding = 8;

} // namespace

DisclosureGroup::DisclosureGroup(const QString& title, editor::Observed<bool>& expanded, QWidget* parent)
    : QWidget(parent), expanded_(expanded) {
    setObjectName(QStringLiteral("disclosureGroup"));
    setAccessibleName(title);

    title_ = new QToolButton;
    title_->setObjectName(QStringLiteral("disclosureTitle"));
    title_->setText(title);
    title_->setAutoRaise(true);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The click changes only the flag; this group then updates through its observation, in the
    // same way as every other group over that flag.
    connect(title_, &QToolButton::clicked, this, [this] { expanded_.set(!expanded_()); });

    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("disclosureContent"));
    contentStack_ = new QVBoxLayout(content_);
    contentStack_->setContentsMargins(0, contentTopPadding, 0, 0);
    contentStack_->setSpacing(contentSpacing);

    // Zero margins and spacing keep the title directly above the content; the gap comes only from
    // the content's top padding.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(title_);
    stack->addWidget(content_);

    // Called once before observing, so the group opens in the flag's current state.
    follow();
    expanded_.observe(this, [this] { follow(); });
}

bool DisclosureGroup::isExpanded() const {
    return expanded_();
}

void DisclosureGroup::follow() {
    const bool open = expanded_();
    title_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(open);
}

} // namespace norvo::ui
