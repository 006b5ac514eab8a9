#pragma once

#include <QStyledItemDelegate>

namespace norvo::ui {

// Draws a row of the scene list from what `SceneListModel` gives: the
// thumbnail (or the "film" or "photo" placeholder), the file name over the
// detail line, the orange mark of a missing file and the check of a selected
// scene, on a rounded highlight while selected. The missing mark has its help.
class SceneRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int padding = 7;
    static constexpr int spacing = 10;
    static constexpr QSize thumbnailSize{54, 38};
    static constexpr int markSize = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the parts of a row lie in the row's rectangle.
    static QRect thumbnailRect(const QRect& row);
    static QRect checkRect(const QRect& row);
    static QRect missingMarkRect(const QRect& row, bool selected);
};

} // namespace norvo::ui
