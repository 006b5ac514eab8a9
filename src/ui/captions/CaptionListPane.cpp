/*
 * Shows the caption list beside a search field, Add and Remove buttons and a caption count, all
 * reading and writing one CaptionEditorState. refreshRows fills the list from state.listed(),
 * reusing the rows when their ids are unchanged, and then refreshSelection marks the row of
 * selectedID; picked writes the user's choice back. Programmatic changes to the list run with its
 * signals blocked, so only the user's picks reach picked. A delegate draws each row as a time
 * range over at most three wrapped lines of words, and a label over the list's viewport asks for
 * captions when the copy is empty.
 */
#include "ui/captions/CaptionListPane.h"

#include "editor/AppModel.h"
#include "ui/captions/CaptionEditorState.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ShownText.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace norvo::ui {

namespace {

// Row padding around the range and text, in pixels.
constexpr int rowInset = 5;  // above and below a row's lines
constexpr int sideInset = 8; // before and after them
constexpr int lineSpacing = 5;
// A row shows at most this many text lines; the last holds the rest, elided.
constexpr int mostTextLines = 3;
constexpr QSize barButtonIconSize(12, 12);

// The lines `text` wraps into at `width` in `font`, at most `mostTextLines`:
// the last one holds what is left, elided when it does not fit.
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    // Each paragraph split at '\n' is laid out on its own, and every finished line is trimmed.
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // With two lines already kept, the third takes this paragraph from the current line on
            // plus all later paragraphs joined by spaces, then elides it: "a\nb\nc\nd" on a wide
            // row gives "a", "b" and "c d".
            if (lines.size() == mostTextLines - 1) {
                const QString rest = (QStringList{paragraph.mid(line.textStart())} + paragraphs.mid(p + 1))
                                         .join(QLatin1Char(' '));
                lines.push_back(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
                // Ends the layout before the early return so begin and end stay paired.
                layout.endLayout();
                return lines;
            }
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    // When no line came out, one empty line is kept so the row has the height of one text line.
    if (lines.isEmpty()) lines.push_back(QString());
    return lines;
}

// A row: the time range in small secondary digits of equal width over the
// caption's words, at most three lines of them.
class CaptionRowDelegate final : public QStyledItemDelegate {
public:
    explicit CaptionRowDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    // Height is 2×5 insets, the range line, 5 spacing and one line spacing per text line: a 13 px
    // range with two 16 px lines gives 10 + 13 + 5 + 32 = 60.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStringList lines = wrappedLines(index.data().toString(), option.font, textWidth());
        const int height = 2 * rowInset + QFontMetrics(rangeFont(option.font)).height() + lineSpacing +
                           static_cast<int>(lines.size()) * QFontMetrics(option.font).lineSpacing();
        return {textWidth() + 2 * sideInset, height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Lets the style draw the background and selection with the text removed; the range and
        // words are drawn below by hand.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        list_->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, list_);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.palette;
        const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        QRect area = option.rect.adjusted(sideInset, rowInset, -sideInset, -rowInset);
        const QFont range = rangeFont(option.font);
        painter->setFont(range);
        // The range is secondary unless the row is selected, where it takes the highlighted text
        // colour like the words.
        painter->setPen(selected ? text : secondaryColor(palette));
        const int rangeHeight = QFontMetrics(range).height();
        painter->drawText(QRect(area.topLeft(), QSize(area.width(), rangeHeight)),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(CaptionListPane::rangeRole).toString());
        painter->setFont(option.font);
        painter->setPen(text);
        int y = area.top() + rangeHeight + lineSpacing;
        const int step = QFontMetrics(option.font).lineSpacing();
        // The words are wrapped again at the painted width, so they follow the row's current
        // width.
        for (const QString& line : wrappedLines(index.data().toString(), option.font, area.width())) {
            painter->drawText(QRect(area.left(), y, area.width(), step), Qt::AlignLeft | Qt::AlignVCenter,
                              line);
            y += step;
        }
        painter->restore();
    }

private:
    static QFont rangeFont(const QFont& font) { return monospacedDigitsFont(captionFont(font)); }
    // Viewport width minus the side insets, never below 40 px.
    int textWidth() const { return std::max(40, list_->viewport()->width() - 2 * sideInset); }

    QListWidget* list_;
};

QPushButton* barButton(const QString& title, const QString& icon, const QPalette& palette) {
    auto* button =
        new QPushButton(Icons::icon(icon, barButtonIconSize, palette.color(QPalette::ButtonText)), title);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The placeholder is a child of the list's viewport, so it lies over the rows' area.
CaptionListPane::CaptionListPane(CaptionEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), search_(new QLineEdit), list_(new QListWidget),
      placeholder_(new QLabel(tr("Generate, import or add captions to begin."), list_->viewport())),
      add_(barButton(tr("Add"), QStringLiteral("plus"), palette())),
      remove_(barButton(tr("Remove"), QStringLiteral("minus"), palette())), count_(new QLabel) {
    setObjectName(QStringLiteral("captions.list"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(partSpacing);

    search_->setObjectName(QStringLiteral("captions.search"));
    search_->setPlaceholderText(tr("Search captions"));
    search_->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(inset, inset, inset, 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    // textEdited fires only for typing, not for setText, so the echo from the state below does not
    // write the search back.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.search.set(text); });

    list_->setObjectName(QStringLiteral("captions.rows"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Adjust lays the rows out again on resize, so they are wrapped at the new width.
    list_->setResizeMode(QListView::Adjust);
    // Rows differ in height, so the list scrolls by pixels rather than by rows.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new CaptionRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CaptionListPane::picked);
    column->addWidget(list_, 1);

    placeholder_->setTextFormat(Qt::PlainText);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    placeholder_->setObjectName(QStringLiteral("captions.placeholder"));
    // Clicks pass through the placeholder to the list under it.
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSecondaryStyle(placeholder_);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(inset, inset, inset, inset);
    add_->setObjectName(QStringLiteral("captions.add"));
    remove_->setObjectName(QStringLiteral("captions.remove"));
    connect(add_, &QPushButton::clicked, this, [this] { state_.addCaption(); });
    connect(remove_, &QPushButton::clicked, this, [this] { state_.removeSelected(); });
    count_->setObjectName(QStringLiteral("captions.count"));
    count_->setFont(captionFont(font()));
    setSecondaryStyle(count_);
    bar->addWidget(add_);
    bar->addWidget(remove_);
    bar->addStretch(1);
    bar->addWidget(count_);
    column->addLayout(bar);

    state_.captions.observe(this, [this] { refreshRows(); });
    state_.search.observe(this, [this] {
        // The field is set only when it differs, as when the search is cleared for a new caption,
        // so typing is not reset.
        if (search_->text() != state_.search()) search_->setText(state_.search());
        refreshRows();
    });
    state_.selectedID.observe(this, [this] { refreshSelection(); });
    // Remove's enabled state comes from controls(), which also follows the caption job.
    state_.model().captions().isTranscribing.observe(this, [this] { refreshSelection(); });
    refreshRows();
}

QString CaptionListPane::rangeText(double start, double duration, const QLocale& locale) {
    return tr("%1 – %2 s").arg(locale.toString(start, 'f', 2), locale.toString(start + duration, 'f', 2));
}

void CaptionListPane::refreshRows() {
    const std::vector<TextOverlay> rows = state_.listed();
    // Clearing or changing rows would emit itemSelectionChanged and make picked overwrite the
    // selection.
    const QSignalBlocker blocker(list_);
    // Same count and the same ids in the same order let the rows be updated in place, keeping
    // selection and scroll; otherwise the list is rebuilt.
    bool sameRows = list_->count() == static_cast<int>(rows.size());
    for (int i = 0; sameRows && i < list_->count(); ++i)
        sameRows = list_->item(i)->data(idRole).toString() ==
                   QString::fromStdString(rows[static_cast<std::size_t>(i)].id.toString());
    if (!sameRows) list_->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TextOverlay& caption = rows[i];
        QListWidgetItem* item = sameRows ? list_->item(static_cast<int>(i)) : new QListWidgetItem(list_);
        item->setData(idRole, QString::fromStdString(caption.id.toString()));
        item->setData(rangeRole, rangeText(caption.start, caption.duration, locale()));
        item->setText(shownText(caption.text, longestShownWords));
    }
    // The count and the placeholder go by the whole copy, not by the rows the search lets through.
    count_->setText(CaptionEditorState::countText(state_.captions().size()));
    placeholder_->setVisible(state_.captions().empty());
    placePlaceholder();
    // A rebuilt list has lost its selection, so it is marked again.
    refreshSelection();
}

void CaptionListPane::refreshSelection() {
    const QSignalBlocker blocker(list_);
    const std::optional<Uuid>& id = state_.selectedID();
    QListWidgetItem* chosen = nullptr;
    for (int i = 0; id && i < list_->count(); ++i)
        if (list_->item(i)->data(idRole).toString() == QString::fromStdString(id->toString()))
            chosen = list_->item(i);
    // No selection, or a selected caption hidden by the search, leaves no row selected.
    if (chosen == nullptr) {
        list_->clearSelection();
    } else if (!chosen->isSelected()) {
        list_->setCurrentItem(chosen);
        list_->scrollToItem(chosen);
    }
    remove_->setEnabled(state_.controls().remove);
}

void CaptionListPane::picked() {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    // Deselecting every row clears the state's selection.
    if (chosen.isEmpty()) {
        state_.selectedID.set(std::nullopt);
        return;
    }
    state_.selectedID.set(Uuid::parse(chosen.front()->data(idRole).toString().toStdString()));
}

void CaptionListPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePlaceholder();
}

void CaptionListPane::placePlaceholder() {
    const QRect area = list_->viewport()->rect();
    // The label spans the viewport less the inset on each side, never a negative width.
    const int width = std::max(0, area.width() - 2 * inset);
    placeholder_->setGeometry(area.left() + inset, area.top(), width, area.height());
}

} // namespace norvo::ui
