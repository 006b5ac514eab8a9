/*
 * Builds a fixed-size, read-only help panel from a list of shortcut groups. A header with title
 * and subtitle sits above two columns: groups 0 and 1 on the left, then a vertical divider, then
 * every remaining group on the right. Each group becomes a section whose grid pairs a word-wrapped
 * action label with a KeyChip. Sections are appended to sections_ as they are built, so the list
 * follows group order. KeyChip paints a faint rounded rectangle in the text colour and then lets
 * QLabel draw the keys on top.
 */
#include "app/KeyboardShortcutsView.h"

#include "ui/widgets/Divider.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <stdexcept>

namespace norvo::app {

namespace {

// Spacings used below: between title and subtitle, between the sections of one column, between a
// group's heading and its grid, and the grid's column and row gaps.
constexpr int headerSpacing = 4;
constexpr int columnSpacing = 16;
constexpr int sectionSpacing = 10;
constexpr int gridColumnSpacing = 18;
constexpr int gridRowSpacing = 8;
// Opacity of the text colour that fills a key chip.
constexpr double chipFillOpacity = 0.1;

// Plain text format keeps titles and action names containing characters such as '<' or '&' from
// being read as rich text.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

KeyChip::KeyChip(const QString& keys, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("keys"));
    setTextFormat(Qt::PlainText);
    setText(keys);
    QFont medium = ui::calloutFont(font());
    medium.setWeight(QFont::Medium);
    setFont(medium);
    // Margins count in the size hint, so with the fixed policy the chip is 16 wider and 6 taller
    // than its text, and the painted background reaches past the text on each side.
    setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyChip::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own scope so that it ends before QLabel::paintEvent opens a
        // second painter on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(palette().color(QPalette::WindowText), chipFillOpacity));
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    QLabel::paintEvent(event);
}

KeyboardShortcutsView::KeyboardShortcutsView(std::vector<ShortcutGroup> groups, QWidget* parent)
    : QWidget(parent), groups_(std::move(groups)) {
    // Fewer than four groups throws before anything is built; any groups past four all go to the
    // right column.
    if (groups_.size() < 4) throw std::invalid_argument("KeyboardShortcutsView needs four groups");
    setObjectName(QStringLiteral("keyboardShortcutsView"));
    setFixedSize(width, height);

    auto* columns = new QHBoxLayout;
    // With the header's constants, columnGap is (860 - 56 - 782 - 1) / 2 = 10 in integer division.
    columns->setSpacing(columnGap);
    // AlignTop keeps each column at its natural height at the top instead of spreading its
    // sections down.
    columns->addWidget(column(0, 2), 0, Qt::AlignTop);
    columns->addWidget(new ui::Divider(Qt::Vertical));
    columns->addWidget(column(2, groups_.size()), 0, Qt::AlignTop);
    columns->addStretch(1);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    stack->addWidget(header());
    stack->addLayout(columns);
    stack->addStretch(1);
}

QWidget* KeyboardShortcutsView::header() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    QLabel* heading = plainLabel(QString::fromUtf8(title));
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(ui::title2Font(heading->font()));
    QLabel* line = plainLabel(QString::fromUtf8(subtitle));
    line->setObjectName(QStringLiteral("subtitle"));
    ui::setSecondaryStyle(line);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(headerSpacing);
    layout->addWidget(heading);
    layout->addWidget(line);
    return header;
}

// Takes the half-open range [first, end) of groups_; first equal to end gives an empty column.
QWidget* KeyboardShortcutsView::column(std::size_t first, std::size_t end) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(columnSpacing);
    for (std::size_t i = first; i < end; ++i)
        layout->addWidget(section(groups_[i]));
    return column;
}

QWidget* KeyboardShortcutsView::section(const ShortcutGroup& group) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("section"));
    section->setAccessibleName(group.title);
    section->setFixedWidth(sectionWidth);
    QLabel* heading = plainLabel(group.title);
    heading->setObjectName(QStringLiteral("groupTitle"));
    heading->setFont(ui::headlineFont(heading->font()));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(gridColumnSpacing);
    grid->setVerticalSpacing(gridRowSpacing);
    int row = 0;
    for (const ShortcutRow& shortcut : group.rows) {
        QLabel* action = plainLabel(shortcut.action);
        action->setObjectName(QStringLiteral("action"));
        action->setFixedWidth(actionWidth);
        // A longer action takes a second line rather than losing its end.
        action->setWordWrap(true);
        grid->addWidget(action, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(new KeyChip(shortcut.keys), row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    // Extra width goes to the key column, so the chips stay packed next to their actions.
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(heading);
    layout->addLayout(grid);
    // Sections are recorded in build order, which is the order in which the constructor calls
    // column.
    sections_.push_back(section);
    return section;
}

} // namespace norvo::app
