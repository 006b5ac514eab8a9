/*
 * Keeps a thin accent line at the playback time on the ruler. The model's playhead and playing
 * signals, plus a precise timer, all call `place`. `place` turns `shownTime` into an x with the
 * width and scale from `setRuler`, and moves the widget there. `followPlaying` runs the timer only
 * while playing.
 */
#include "ui/timeline/SmoothTimelinePlayhead.h"

#include "editor/AppModel.h"
#include "ui/widgets/SystemColors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

SmoothTimelinePlayhead::SmoothTimelinePlayhead(const editor::AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("timeline.playhead"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It fills itself whole: nothing beneath is drawn for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(lineWidth, lineHeight);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(tickInterval);
    // Each tick reads the player's clock between the model's slower playhead updates.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { place(); });
    const editor::Playback& playback = model_.playback();
    playback.playhead.observe(this, [this] { place(); });
    playback.isPlaying.observe(this, [this] { followPlaying(); });
    // The constructor calls this once, so the timer and the position already match the model.
    followPlaying();
}

double SmoothTimelinePlayhead::lineX(double time, double width, double scale) {
    const double x = time * scale;
    const double last = std::max(width - lineWidth, 0.0);
    // The clamps below would let NaN through, so a NaN position is pinned to 0.
    if (std::isnan(x)) return 0;
    // For example, a width of 300 at scale 2 and time 200 s gives x 400, which is clamped to 298.
    return std::min(std::max(x, 0.0), last);
}

void SmoothTimelinePlayhead::setRuler(double width, double scale) {
    width_ = width;
    scale_ = scale;
    place();
}

double SmoothTimelinePlayhead::shownTime() const {
    const editor::Playback& playback = model_.playback();
    if (playback.isPlaying()) {
        const double playerTime = model_.player().currentTime();
        if (std::isfinite(playerTime)) return playerTime;
    }
    return playback.playhead();
}

void SmoothTimelinePlayhead::followPlaying() {
    if (model_.playback().isPlaying())
        timer_.start();
    else
        timer_.stop();
    place();
}

// A move, and a paint of the line alone, only when the whole point changes.
void SmoothTimelinePlayhead::place() {
    // Positions are floored to whole points; moving only on a change avoids needless repaints.
    const int x = static_cast<int>(std::floor(lineX(shownTime(), width_, scale_)));
    if (x != pos().x()) move(x, 0);
}

void SmoothTimelinePlayhead::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), accentColor(palette()));
}

} // namespace norvo::ui
