#pragma once

// The four item clips behind one face for the tests: each kind shown on a
// track inside a stand-in of the timeline's content, its reports recorded
// in one list, and the points where its body and its grips take presses.

#include "support/ui/Mouse.h"
#include "ui/ItemKinds.h"
#include "ui/MonitorWindow.h"
#include "ui/timeline/AudioTimelineClip.h"
#include "ui/timeline/ClipDrag.h"
#include "ui/timeline/MusicTimelineClip.h"
#include "ui/timeline/OverlayTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace norvo::ui::test {

// One report of a clip: "select"; "move" with the start; "resize" with the
// duration; "trim" with the edge and the delta. `origin` holds a trim's
// origin: the overlay's start and duration, or the audio clip's trimStart,
// trimEnd and start.
struct Report {
    std::string what;
    double value = 0;
    bool ended = false;
    bool leading = false;
    std::vector<double> origin;

    friend bool operator==(const Report& a, const Report& b) {
        return a.what == b.what && std::abs(a.value - b.value) < 1e-9 && a.ended == b.ended &&
               a.leading == b.leading && a.origin == b.origin;
    }
    friend std::ostream& operator<<(std::ostream& out, const Report& r) {
        out << r.what;
        if (r.what == "select") return out;
        if (r.what == "trim") out << (r.leading ? " leading" : " trailing");
        out << " " << r.value << (r.ended ? " ended" : "");
        for (const double value : r.origin)
            out << " " << value;
        return out;
    }
};

inline Report selectReport() {
    return {"select"};
}
inline Report moveReport(double start, bool ended = false) {
    return {"move", start, ended};
}

// A clip of one kind at `scale` points per second on a track, its frame at
// x = start × scale. With `follows` set, every live move also writes the new
// start into the clip and moves it there, as the pane does.
class ItemClipProbe {
public:
    virtual ~ItemClipProbe() = default;

    virtual QWidget* widget() const = 0;
    // Shows the item at `start` seconds, `width` points wide.
    virtual void show(double start, bool selected, double width) = 0;
    // Where a press lands on the body, in the clip's coordinates.
    QPoint bodyPoint() const { return {60, 15}; }
    // The middle of a grip, if the kind has that grip.
    virtual std::optional<QPoint> grip(bool leading) const = 0;
    virtual QString accessibleText() const = 0;

    std::vector<Report> reports;
    bool follows = false;
    double scale = 50;
};

template <class Clip> class ClipProbe : public ItemClipProbe {
public:
    explicit ClipProbe(QWidget* track) : clip(new Clip(track)) {
        clip->show();
        connectActions();
    }

    QWidget* widget() const override { return clip; }
    QString accessibleText() const override { return clip->accessibleName(); }

    void show(double start, bool selected, double width) override {
        startOf(inputs) = start;
        setSelected(inputs, selected);
        inputs.width = width;
        inputs.scale = scale;
        apply();
    }

    // Writes the inputs into the clip and places it.
    void apply() {
        clip->setInputs(inputs);
        clip->setGeometry(static_cast<int>(std::lround(startOf(inputs) * scale)), 6,
                          static_cast<int>(std::lround(inputs.width)), 30);
    }

    void moved(double start, bool ended) {
        reports.push_back(moveReport(start, ended));
        if (follows && !ended) {
            startOf(inputs) = start;
            apply();
        }
    }

    Clip* clip;
    typename Clip::Inputs inputs;

private:
    void connectActions();
    static double& startOf(typename Clip::Inputs& inputs);
    static void setSelected(typename Clip::Inputs& inputs, bool selected);
};

// --- The kinds ------------------------------------------------------------------------

template <> inline double& ClipProbe<OverlayTimelineClip>::startOf(OverlayClipInputs& inputs) {
    return inputs.overlay.start;
}
template <> inline double& ClipProbe<TextTimelineClip>::startOf(TextClipInputs& inputs) {
    return inputs.text.start;
}
template <> inline double& ClipProbe<AudioTimelineClip>::startOf(AudioClipInputs& inputs) {
    return inputs.audio.start;
}
template <> inline double& ClipProbe<MusicTimelineClip>::startOf(MusicClipInputs& inputs) {
    return inputs.music.start;
}

template <class Clip> void ClipProbe<Clip>::setSelected(typename Clip::Inputs& inputs, bool selected) {
    if constexpr (requires { inputs.selected; }) inputs.selected = selected;
}

template <> inline void ClipProbe<OverlayTimelineClip>::connectActions() {
    inputs.overlay.scene.path = "/media/c.mov";
    inputs.overlay.duration = 4;
    clip->setActions(
        {.onSelect = [this] { reports.push_back(selectReport()); },
         .onMove = [this](double start, bool ended) { moved(start, ended); },
         .onTrim =
             [this](bool leading, double delta, const VisualOverlay& origin, bool ended) {
                 reports.push_back({"trim", delta, ended, leading, {origin.start, origin.duration}});
             }});
}
template <> inline void ClipProbe<TextTimelineClip>::connectActions() {
    inputs.text.text = "Hello";
    inputs.text.duration = 4;
    clip->setActions({.onSelect = [this] { reports.push_back(selectReport()); },
                      .onMove = [this](double start, bool ended) { moved(start, ended); },
                      .onResize =
                          [this](double duration, bool ended) {
                              reports.push_back({"resize", duration, ended});
                          }});
}
template <> inline void ClipProbe<AudioTimelineClip>::connectActions() {
    inputs.audio.path = "/media/b.wav";
    inputs.audio.sourceDuration = 4;
    clip->setActions(
        {.onSelect = [this] { reports.push_back(selectReport()); },
         .onMove = [this](double start, bool ended) { moved(start, ended); },
         .onTrim =
             [this](bool leading, double delta, double start, double end, double timelineStart, bool ended) {
                 reports.push_back({"trim", delta, ended, leading, {start, end, timelineStart}});
             }});
}
template <> inline void ClipProbe<MusicTimelineClip>::connectActions() {
    inputs.music.path = "/media/a.mp3";
    inputs.music.sourceDuration = 4;
    clip->setActions({.onSelect = [this] { reports.push_back(selectReport()); },
                      .onMove = [this](double start, bool ended) { moved(start, ended); }});
}

class OverlayProbe final : public ClipProbe<OverlayTimelineClip> {
public:
    using ClipProbe::ClipProbe;
    std::optional<QPoint> grip(bool leading) const override {
        return leading ? QPoint(5, 15) : QPoint(clip->width() - 5, 15);
    }
};
class TextProbe final : public ClipProbe<TextTimelineClip> {
public:
    using ClipProbe::ClipProbe;
    std::optional<QPoint> grip(bool leading) const override {
        if (leading) return std::nullopt;
        return QPoint(clip->width() - 9, 15);
    }
    QString accessibleText() const override { return clip->labelRegion()->accessibleName(); }
};
class AudioProbe final : public ClipProbe<AudioTimelineClip> {
public:
    using ClipProbe::ClipProbe;
    std::optional<QPoint> grip(bool leading) const override {
        return leading ? QPoint(7, 15) : QPoint(clip->width() - 7, 15);
    }
};
class MusicProbe final : public ClipProbe<MusicTimelineClip> {
public:
    using ClipProbe::ClipProbe;
    std::optional<QPoint> grip(bool) const override { return std::nullopt; }
};

// A 560 × 200 stand-in of the timeline's content in an active window,
// holding one track 540 wide; mouse work is sent at points of the content,
// which stays put while clips move over it.
class ItemClipBench {
public:
    ItemClipBench() {
        window.window()->resize(600, 300);
        content = window.place(new QWidget, QRect(20, 10, 560, 200));
        content->setObjectName(QLatin1String(timelineSpaceName));
        track = new QWidget(content);
        track->setGeometry(14, 40, 540, 42);
        track->show();
    }

    std::unique_ptr<ItemClipProbe> probe(ItemKind kind) const {
        switch (kind) {
        case ItemKind::overlay:
            return std::make_unique<OverlayProbe>(track);
        case ItemKind::text:
            return std::make_unique<TextProbe>(track);
        case ItemKind::audio:
            return std::make_unique<AudioProbe>(track);
        case ItemKind::music:
            return std::make_unique<MusicProbe>(track);
        }
        return nullptr;
    }

    // A point of a clip as a point of the content.
    QPoint at(const ItemClipProbe& probe, QPoint inClip) const {
        return probe.widget()->mapTo(content, inClip);
    }

    void press(QPoint at) const { testing::pressMouse(content, at, Qt::LeftButton); }
    void drag(QPoint to) const { testing::moveMouse(content, to, Qt::LeftButton); }
    void release(QPoint at) const { testing::releaseMouse(content, at, Qt::LeftButton); }
    // A press at `from`, moves to each of `steps` points further right, and
    // the release at the last.
    void dragRight(QPoint from, const std::vector<int>& steps) const {
        press(from);
        for (const int dx : steps)
            drag(from + QPoint(dx, 0));
        release(from + QPoint(steps.empty() ? 0 : steps.back(), 0));
    }

    MonitorWindow window;
    QWidget* content = nullptr;
    QWidget* track = nullptr;
};

} // namespace norvo::ui::test
