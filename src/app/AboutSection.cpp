/*
 * Builds the settings window's About content: a title above a rounded box whose left column stacks
 * the product name and version over the rights notice, with the feedback and website links on the
 * right, centred vertically. Each link is a PageLink, a flat button made to look like link text
 * that passes its page to the given opener when clicked. The rights notice takes its year from the
 * current date at the moment the section is built, so it does not change while the section lives.
 */
#include "app/AboutSection.h"

#include "editor/AppModel.h"
#include "editor/MakerPages.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace norvo::app {

namespace {

constexpr int margin = 20;
constexpr int titleSpacing = 8;
constexpr int cardInset = 12;
constexpr double cardCornerRadius = 8;
constexpr int nameSpacing = 2;

// The rounded box of a grouped form that holds a group's rows.
class FormGroupBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws a card outlined at 12% of the text colour and filled with the base colour; the
    // rectangle is pulled in half a pixel so the one-pixel antialiased pen lies inside the widget
    // rather than half outside it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ui::withOpacity(palette().color(QPalette::WindowText), 0.12));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardCornerRadius,
                                cardCornerRadius);
    }
};

} // namespace

PageLink::PageLink(const QString& title, QUrl page, const UrlOpener& open, QWidget* parent)
    : QPushButton(title, parent), page_(std::move(page)) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(page_.toString());
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // Only the active and inactive groups take the link colour, so a disabled link keeps the
    // palette's own disabled button text colour.
    QPalette link = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        link.setColor(group, QPalette::ButtonText, palette().color(QPalette::Link));
    setPalette(link);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lambda holds its own copy of `open`, so the caller's opener need not outlive the button.
    connect(this, &QPushButton::clicked, this, [this, open] { open(page_); });
}

QString AboutSection::rightsNotice(int year) {
    return QStringLiteral("© ") + QString::number(year) + u' ' + QString::fromUtf8(makerName);
}

AboutSection::AboutSection(const editor::AppModel& model, const UrlOpener& open, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aboutSection"));

    auto* title = new QLabel(QStringLiteral("About"));
    title->setObjectName(QStringLiteral("groupTitle"));
    title->setFont(ui::headlineFont(title->font()));

    // Plain text, so a version string containing markup characters is shown exactly as given.
    name_ = new QLabel(QString::fromUtf8(productName) + u' ' + model.version());
    name_->setObjectName(QStringLiteral("name"));
    name_->setTextFormat(Qt::PlainText);
    rights_ = new PageLink(rightsNotice(QDate::currentDate().year()), editor::MakerPages::homePage(), open);
    rights_->setObjectName(QStringLiteral("rights"));
    rights_->setFont(ui::captionFont(rights_->font()));
    feedback_ = new PageLink(QStringLiteral("Send feedback"), model.feedbackURL(), open);
    feedback_->setObjectName(QStringLiteral("sendFeedback"));
    website_ = new PageLink(QStringLiteral("Website"), model.websiteURL(), open);
    website_->setObjectName(QStringLiteral("website"));

    auto* naming = new QVBoxLayout;
    naming->setSpacing(nameSpacing);
    naming->addWidget(name_);
    naming->addWidget(rights_);

    auto* group = new FormGroupBox;
    group->setObjectName(QStringLiteral("group"));
    // The row layout is parented to the box, so the card's inset surrounds both the name column
    // and the links.
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    row->addLayout(naming);
    row->addStretch(1);
    row->addWidget(feedback_, 0, Qt::AlignVCenter);
    row->addWidget(website_, 0, Qt::AlignVCenter);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(margin, margin, margin, margin);
    form->setSpacing(titleSpacing);
    form->addWidget(title);
    form->addWidget(group);
}

} // namespace norvo::app
