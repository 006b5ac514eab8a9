/*
 * Builds the banner for a missing media file: an orange warning icon beside a wrapped orange
 * message, with the relink button left-aligned below them. Clicking the button runs a fresh
 * Relinking on the model. messageLabel and relinkButton expose the two widgets that matter beyond
 * their layout.
 */
#include "ui/inspector/MissingMediaBanner.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Relinking.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {
constexpr QSize warningSize(16, 16);
} // namespace

MissingMediaBanner::MissingMediaBanner(const QString& message, editor::AppModel& model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("missingMediaBanner"));
    auto* warning = new QLabel;
    warning->setObjectName(QStringLiteral("warning"));
    warning->setPixmap(
        Icons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), warningSize, systemOrange(), 2));
    warning->setFixedSize(warningSize);

    message_ = new QLabel(message);
    message_->setObjectName(QStringLiteral("message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // The orange is set on the label's palette alone, once, at construction.
    QPalette orange = message_->palette();
    orange.setColor(QPalette::WindowText, systemOrange());
    message_->setPalette(orange);

    relink_ = new QPushButton(QString::fromUtf8(relinkTitle));
    relink_->setObjectName(QStringLiteral("relinkMissingMedia"));
    // The lambda holds a raw pointer to the model and ends with the banner, its context, so the
    // model must outlive the banner.
    editor::AppModel* target = &model;
    connect(relink_, &QPushButton::clicked, this,
            [target] { editor::Relinking(*target).relinkMissingMedia(); });

    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(warning, 0, Qt::AlignVCenter);
    // The message takes the spare width and wraps, while the icon stays centred beside it.
    label->addWidget(message_, 1);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addLayout(label);
    // Left alignment keeps the button at its natural width instead of spanning the banner.
    stack->addWidget(relink_, 0, Qt::AlignLeft);
}

} // namespace norvo::ui
