/*
 * Implements a one-line eliding label and the selection summary box that uses it. The box places a
 * plain-text title over a OneLineLabel detail, beside an accent-coloured check icon, and paints
 * its tinted rounded frame itself. setSummary updates both labels and the accessible name
 * together. An accessibility factory, installed when the first box is built, makes assistive tools
 * see each box as one static-text element. The icon pixmap is made again whenever the palette
 * changes.
 */
#include "ui/widgets/SelectionSummaryBox.h"

#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

// Outside the frame: 16 points at the sides, 10 above and below; inside it,
// 10 points all round.
constexpr QMargins outerMargins(16, 10, 16, 10);
constexpr int innerPadding = 10;
constexpr double boxCornerRadius = 9;
constexpr double strokeWidth = 1.5;
constexpr double fillOpacity = 0.12;
constexpr double strokeOpacity = 0.75;

// Each kind of line break (LF, CR, Unicode line and paragraph separators) becomes a space, so a
// CRLF pair turns into two spaces. The label measures and elides this flattened text.
QString oneLine(QString text) {
    for (const QChar breakCharacter :
         {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breakCharacter, u' ');
    return text;
}

// The box as one element: its children are not offered separately.
class AccessibleSummary final : public QAccessibleWidget {
public:
    explicit AccessibleSummary(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Installed factories are asked for every object's accessible interface. Returning null for
    // anything but a SelectionSummaryBox leaves other widgets to their usual interfaces.
    static QAccessibleInterface* factory(const QString&, QObject* object) {
        if (auto* box = qobject_cast<SelectionSummaryBox*>(object)) return new AccessibleSummary(box);
        return nullptr;
    }
};

} // namespace

// --- One line of text ---------------------------------------------------------------

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // The ignored horizontal policy lets layouts squeeze the label below its text width, and
    // shownText then elides to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString OneLineLabel::shownText() const {
    // The result depends on the present contents width, while text() keeps the whole string.
    return fontMetrics().elidedText(oneLine(text()), Qt::ElideRight, contentsRect().width());
}

QSize OneLineLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(oneLine(text())), fontMetrics().height()).grownBy(margins);
}

QSize OneLineLabel::minimumSizeHint() const {
    // A zero minimum width lets the label shrink to nothing, while its height stays one line.
    return {0, fontMetrics().height()};
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn by hand rather than by QLabel, so the elided, flattened text is what appears instead
    // of the raw text.
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

// --- The box ------------------------------------------------------------------------------

SelectionSummaryBox::SelectionSummaryBox(QWidget* parent) : QWidget(parent) {
    // A function-local static calls installFactory once per process, however many boxes are built.
    static const bool accessible = (QAccessible::installFactory(&AccessibleSummary::factory), true);
    (void)accessible;
    setObjectName(QStringLiteral("selected-element-summary"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    icon_ = new QLabel;
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setFixedSize(iconSize, iconSize);
    paintIcon();

    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(subheadlineFont(font()));
    detail_ = new OneLineLabel;
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setFont(captionFont(font()));
    setSecondaryStyle(detail_);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(detail_);

    auto* row = new QHBoxLayout(this);
    // The layout margins add the padding inside the frame to the margins outside it: 26 at the
    // sides and 20 above and below. This keeps the children inside the painted frame.
    row->setContentsMargins(outerMargins + QMargins(innerPadding, innerPadding, innerPadding, innerPadding));
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
}

void SelectionSummaryBox::setSummary(const SelectionSummary& summary) {
    summary_ = summary;
    title_->setText(summary.title);
    detail_->setText(summary.detail);
    setAccessibleName(summary.title + QStringLiteral(", ") + summary.detail);
    setAccessibleDescription(summary.title);
    update();
}

QRectF SelectionSummaryBox::frame() const {
    // The pen is centred on the path, so insetting by half of the 1.5 stroke keeps the whole line
    // within the area left by the outer margins.
    const double inset = strokeWidth / 2;
    return QRectF(rect().marginsRemoved(outerMargins)).adjusted(inset, inset, -inset, -inset);
}

void SelectionSummaryBox::paintIcon() {
    icon_->setPixmap(Icons::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(iconSize, iconSize),
                                   accentColor(palette()), devicePixelRatioF()));
}

void SelectionSummaryBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(frame(), boxCornerRadius, boxCornerRadius);
    const QColor accent = accentColor(palette());
    painter.fillPath(outline, withOpacity(accent, fillOpacity));
    painter.setPen(QPen(withOpacity(accent, strokeOpacity), strokeWidth));
    painter.drawPath(outline);
}

void SelectionSummaryBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The accent is baked into the icon pixmap when it is made, so a palette change needs a new
    // pixmap. The frame takes the new accent at its next paint.
    if (event->type() == QEvent::PaletteChange) paintIcon();
}

} // namespace norvo::ui
