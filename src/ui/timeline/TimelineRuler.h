#pragma once

#include <QPixmap>
#include <QWidget>

#include <vector>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class SmoothTimelinePlayhead;
class TimelineScrubSurface;

// The strip at the top of the timeline: the time scale with its ticks and
// minutes:seconds labels, the project's beat markers as small orange
// diamonds, the playhead line, and, over everything, the scrub surface
// ("timeline.ruler") on which a click or drag moves the playhead.
//
// Ticks every 1, 5 or 10 seconds by the project's length, every fifth one
// taller and labelled. Each tick is a column whose leading edge lies at
// x = seconds × scale, its line centred over its label. A beat marker's
// diamond has its leading edge 3 points before its time and its top 16
// points down.
//
// The picture of the scale and markers is drawn once per change of the
// project's length or markers, the width or the zoom, for the stretch that
// shows and a margin either side, and kept: the playhead moving over it only
// shows the kept picture again where it was. Scrolled beyond its margin, the
// ruler draws the picture again for the stretch then showing.
class TimelineRuler final : public QWidget {
public:
    static constexpr double rulerHeight = 28;
    static constexpr double markerLead = 3;
    static constexpr double markerTop = 16;
    static constexpr double markerSize = 6;
    // Scrubs snap within this many points.
    static constexpr double snapDistance = 8;

    explicit TimelineRuler(editor::AppModel& model, QWidget* parent = nullptr);

    // Lays the ruler out for content `width` points wide at `scale` points
    // per second, from the project as it is now; the caller sizes it.
    void layOut(double width, double scale);

    // Where a scrub at `x` points moves the playhead: x / scale within 0 and
    // the duration (an undefined x, or a scale not above 0, gives 0).
    static double scrubTime(double x, double scale, double duration);

    SmoothTimelinePlayhead* playhead() const { return playhead_; }
    TimelineScrubSurface* scrubSurface() const { return scrubSurface_; }

    // How many times the picture of the scale was drawn, for tests that
    // count redraws.
    int faceDrawCount() const { return faceDrawCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the kept picture shows.
    struct Face {
        double width = 0;
        double scale = 0;
        double duration = 0;
        std::vector<double> beatMarkers;

        friend bool operator==(const Face&, const Face&) = default;
    };

    void scrub(double x, bool ends);
    void drawFace(const QRect& area);
    // Only what lies between `from` and `to`.
    void drawTicks(QPainter& painter, double from, double to) const;
    void drawBeatMarkers(QPainter& painter, double from, double to) const;

    editor::AppModel& model_;
    SmoothTimelinePlayhead* playhead_;
    TimelineScrubSurface* scrubSurface_;
    Face face_;
    QPixmap picture_;
    // The part of the ruler the picture shows.
    QRect pictureSpan_;
    bool pictureStale_ = true;
    int faceDrawCount_ = 0;
};

} // namespace norvo::ui
