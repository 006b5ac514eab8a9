#pragma once

#include "core/project/Scene.h"
#include "editor/analysis/Picture.h"
#include "editor/analysis/UprightFrames.h"

#include <QImage>
#include <QSize>

#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <vector>

namespace norvo::editor {

// The frames of every scene's filmstrip, and their size.
inline constexpr int filmstripFrameCount = 10;
inline constexpr QSize filmstripFrameSize{120, 68};

// Takes the pictures of one video for a filmstrip.
class FrameGrabber {
public:
    // How far from the time asked for a picture may be taken.
    static constexpr double tolerance = 0.12;

    virtual ~FrameGrabber() = default;
    // The upright picture at `seconds` of the source, within the tolerance,
    // or none when it cannot be made.
    virtual std::optional<QImage> image(double seconds) = 0;
};

// Grabs decoded frames of a video file, at most 240 × 140 pixels. The file is
// opened at the first picture asked for; when it cannot be opened, no picture
// can be made. Frames are exact, so within any tolerance. Times asked in
// ascending order are read on from one frame to the next without seeking
// back, and a time that shows the frame given last gives the same picture.
class DecodingFrameGrabber final : public FrameGrabber {
public:
    DecodingFrameGrabber(std::filesystem::path path, std::stop_token stop);

    std::optional<QImage> image(double seconds) override;

private:
    std::filesystem::path path_;
    std::stop_token stop_;
    bool triedOpening_ = false;
    std::optional<UprightFrameReader> reader_;
};

// The source times of `count` filmstrip frames of a video scene: the middles
// of equal parts of its trimmed source (at least 0.05 s of it, from the trim
// start, before the playback rate).
std::vector<double> filmstripTimes(const Scene& scene, int count);

// Filmstrip frames of one file by the source time they were taken for.
using FilmstripFrames = std::map<double, Picture>;

// `known` together with the frames at `times` it lacks, each drawn to cover
// 120 × 68 pixels: the grabber is asked for each such time once, in ascending
// order, so that one reader goes through the file once however many scenes
// share it; a picture the grabber gives again (the same frame) is encoded
// once and shared. A time whose picture cannot be made gets no
// entry. Once `stop` fired, the frames made so far are returned.
FilmstripFrames filmstripFrames(const std::vector<double>& times, FrameGrabber& grabber,
                                FilmstripFrames known, std::stop_token stop);

// A scene's filmstrip of `count` frames taken from `frames` at its filmstrip
// times, a time without a frame left out; a photo gives none.
std::vector<Picture> filmstripFrom(const Scene& scene, int count, const FilmstripFrames& frames);

// Up to `count` frames of a video scene at its filmstrip times, each drawn to
// cover 120 × 68 pixels. A frame that cannot be made is left out; a
// photo or a count below 1 gives none. Once `stop` fired, the frames made so
// far are returned.
std::vector<Picture> filmstrip(const Scene& scene, int count, FrameGrabber& grabber, std::stop_token stop);
// The same from the scene's own file.
std::vector<Picture> filmstrip(const Scene& scene, int count, std::stop_token stop = {});

} // namespace norvo::editor
