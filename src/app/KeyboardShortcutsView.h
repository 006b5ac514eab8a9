#pragma once

#include "app/KeyboardShortcuts.h"

#include <QLabel>
#include <QWidget>

#include <vector>

namespace norvo::app {

// Keys as the shortcut help shows them: a medium-weight text on a faint
// rounded chip.
class KeyChip final : public QLabel {
    Q_OBJECT
public:
    static constexpr int horizontalInset = 8;
    static constexpr int verticalInset = 3;
    static constexpr double cornerRadius = 6;

    explicit KeyChip(const QString& keys, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The content of the shortcut help window: a title, a line under it, and the
// groups of shortcuts in two columns, the first two groups on the left and
// the others on the right. It only informs: nothing in it can be chosen.
class KeyboardShortcutsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 860;
    static constexpr int height = 540;
    static constexpr int inset = 28;
    static constexpr int spacing = 20;
    static constexpr int sectionWidth = 391;
    static constexpr int actionWidth = 205;
    // Between each column and the divider: whatever the two sections leave
    // of the width.
    static constexpr int columnGap = (width - 2 * inset - 2 * sectionWidth - 1) / 2;
    static constexpr const char* title = "Keyboard Shortcuts";
    static constexpr const char* subtitle = "Fast editing without leaving the timeline.";

    // At least four groups.
    explicit KeyboardShortcutsView(std::vector<ShortcutGroup> groups, QWidget* parent = nullptr);

    const std::vector<ShortcutGroup>& groups() const { return groups_; }
    // The section of each group, in order.
    const std::vector<QWidget*>& sections() const { return sections_; }

private:
    QWidget* header();
    QWidget* section(const ShortcutGroup& group);
    QWidget* column(std::size_t first, std::size_t end);

    std::vector<ShortcutGroup> groups_;
    std::vector<QWidget*> sections_;
};

} // namespace norvo::app
