#pragma once

#include <QTimer>
#include <QWidget>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The playhead line of the timeline ruler: a 2 × 28 point strip in the
// accent colour, moved along the ruler rather than drawn into it, so the
// ruler and the clips beneath are never drawn again as it moves.
//
// While the preview plays, the model's playhead moves only 20 times a
// second; the line reads the player's own clock instead on a precise timer
// of at most 60 ticks a second, which runs only while playing. Paused, or
// when the player's time is not finite, the line sits at the model's
// playhead and moves when it, the zoom or the ruler's width changes. It takes
// no clicks: they belong to the ruler's scrub surface above it.
class SmoothTimelinePlayhead final : public QWidget {
public:
    static constexpr int lineWidth = 2;
    static constexpr int lineHeight = 28;
    // Milliseconds between redraws while playing: no more than 60 a second.
    static constexpr int tickInterval = 17;

    explicit SmoothTimelinePlayhead(const editor::AppModel& model, QWidget* parent = nullptr);

    // Where the line's leading edge lies for `time` on a ruler `width` points
    // wide at `scale` points per second: time × scale, kept within 0 and
    // width − 2 (0 when the ruler is narrower than the line).
    static double lineX(double time, double width, double scale);

    // The ruler's width and scale; the line moves to match at once.
    void setRuler(double width, double scale);
    // The time the line shows: the player's clock while playing and finite,
    // else the model's playhead.
    double shownTime() const;

    bool isTicking() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followPlaying();
    void place();

    const editor::AppModel& model_;
    QTimer timer_;
    double width_ = 0;
    double scale_ = 0;
};

} // namespace norvo::ui
