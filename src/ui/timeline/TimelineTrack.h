#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

namespace norvo::ui {

class TrackDropOutline;

// One track of the timeline: a rounded background (radius 7) in a faint
// secondary colour, an optional prompt shown while the track is empty (inset
// 10 from the leading edge and 8 from the top), the clips the pane places on
// it, and for the scene track the dashed outline of a file drag over it.
// Only the exposed part of a track is painted, however long it is.
class TimelineTrack final : public QWidget {
public:
    explicit TimelineTrack(const QString& objectName, QWidget* parent = nullptr);

    // The text shown while the track is empty; none when empty.
    void setPrompt(const QString& prompt);
    void setPromptShown(bool shown);
    QLabel* prompt() const { return prompt_; }

    void setDropOutlined(bool outlined);
    bool isDropOutlined() const;
    // Null until the track was first outlined.
    TrackDropOutline* dropOutline() const { return outline_; }

    // Stacks the track's layers from the bottom: the prompt, `clips` in the
    // order given (the last on top), the outline. Only the fewest layers
    // that must move do, each right under its new upper neighbour (nothing
    // moves, and nothing is repainted, when they already lie in that order).
    void stack(const std::vector<QWidget*>& clips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void stylePrompt();
    void restack();

    std::vector<QPointer<QWidget>> clips_;

    QLabel* prompt_ = nullptr;
    TrackDropOutline* outline_ = nullptr;
};

// The outline over the scene track while files hover over it: the track's
// rounded rectangle dashed 6 on, 4 off, 2 points wide in the accent colour.
// It takes no clicks.
class TrackDropOutline final : public QWidget {
public:
    static constexpr double lineWidth = 2;
    static constexpr double dash = 6;
    static constexpr double gap = 4;

    explicit TrackDropOutline(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norvo::ui
