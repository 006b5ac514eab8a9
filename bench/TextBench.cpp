// Drawing three visible text blocks on a 1080×1920 frame with a warm cache,
// per frame, beside the ffmpeg command line's drawtext drawing three similar
// blocks on frames of the same size in the same run.

#include "BenchTiming.h"
#include "engine/text/TextRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace norvo;

namespace {

// 150 frames at 30 per second make 5 s, which is also the length of the ffmpeg source clip, so
// both sides draw the same number of frames.
constexpr int frames = 150;
// The frame size is shared by the image, the draw call and, written as 1080x1920, the ffmpeg
// command.
const QSizeF canvas(1080, 1920);

// Builds one overlay per preset: title, subtitle and caption, each starting at 0 with a duration
// of 1000; the shadow is set after apply, so it stays on whatever the preset sets.
std::vector<TextOverlay> blocks() {
    std::vector<TextOverlay> result;
    const char* texts[] = {"A title over the picture", "A subtitle with its box\non two lines",
                           "Captions run along the bottom of the frame"};
    const TextStylePreset presets[] = {TextStylePreset::title, TextStylePreset::subtitle,
                                       TextStylePreset::caption};
    for (int i = 0; i < 3; ++i) {
        TextOverlay t = TextOverlay::make({.text = texts[i], .start = 0, .duration = 1000});
        t.apply(presets[i]);
        t.shadow = true;
        result.push_back(t);
    }
    return result;
}

double ourMillisecondsPerFrame() {
    QImage frame(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<TextOverlay> texts = blocks();
    engine::TextRenderer::Cache cache;
    // Each frame is refilled before a new painter opens on it, and that painter ends at the close
    // of the iteration; frame i is drawn at time i / 30 with the shared cache.
    const auto drawFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            frame.fill(QColor(40, 60, 80));
            QPainter painter(&frame);
            engine::TextRenderer::draw(texts, i / 30.0, painter, canvas, true, &cache);
        }
    };
    drawFrames(5); // warm the cache
    // The fills are timed alone so that they can be subtracted, leaving only the text drawing.
    const auto fillOnly = bench::measure(RUSAGE_SELF, [&] {
        for (int i = 0; i < frames; ++i)
            frame.fill(QColor(40, 60, 80));
    });
    const auto timed = bench::measure(RUSAGE_SELF, [&] { drawFrames(frames); });
    // Seconds become milliseconds per frame: for example, 0.9 s drawn less 0.15 s of fills gives
    // 0.75 * 1000 / 150 = 5 ms.
    return (timed.wall - fillOnly.wall) * 1000 / frames;
}

// Runs ffmpeg once on a generated 5 s, 30 fps clip in the same colour as the fills (0x283C50 is
// 40, 60, 80) and returns the child's wall time in seconds. The filter is appended after
// format=rgb32, so it must start with a comma, and an empty filter gives the baseline run.
double ffmpegSeconds(const std::string& filter) {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i color=c=0x283C50:s=1080x1920:r=30:d=" +
        std::to_string(frames / 30.0) + " -vf \"format=rgb32" + filter + "\" -f null - -threads 1";
    return bench::measure(RUSAGE_CHILDREN,
                          [&] {
                              // A failing command is only reported, and its time is still
                              // returned.
                              if (std::system(command.c_str()) != 0) std::fputs("ffmpeg failed\n", stderr);
                          })
        .wall;
}

double ffmpegMillisecondsPerFrame() {
    const std::string font = "/usr/share/fonts/opentype/inter/Inter-Bold.otf";
    // Each call yields one drawtext filter with its leading comma, centred across the width with a
    // 2 pixel shadow; box adds the background options or is empty.
    auto drawtext = [&](const std::string& text, int size, int y, const std::string& box) {
        return ",drawtext=fontfile=" + font + ":text='" + text + "':fontsize=" + std::to_string(size) +
               ":fontcolor=white:x=(w-text_w)/2:y=" + std::to_string(y) +
               ":shadowcolor=black@0.65:shadowx=2:shadowy=2" + box;
    };
    const std::string filters =
        drawtext("A title over the picture", 84, 230, "") +
        drawtext("A subtitle with its box", 52, 460, ":box=1:boxcolor=black@0.28:boxborderw=24") +
        drawtext("Captions run along the bottom of the frame", 46, 1500,
                 ":box=1:boxcolor=black@0.68:boxborderw=24");
    // The run without text measures decoding and conversion alone, so the difference between the
    // two runs is the text drawing.
    const double base = ffmpegSeconds("");
    const double withText = ffmpegSeconds(filters);
    return (withText - base) * 1000 / frames;
}

} // namespace

int main(int argc, char* argv[]) {
    // This is created before any drawing, since QPainter text rendering needs a Qt GUI
    // application.
    QGuiApplication app(argc, argv);
    const double ours = ourMillisecondsPerFrame();
    const double reference = ffmpegMillisecondsPerFrame();
    std::printf("text blocks: 3 on 1080x1920, warm cache, %d frames\n", frames);
    std::printf("  ours:             %.3f ms per frame\n", ours);
    std::printf("  ffmpeg drawtext:  %.3f ms per frame (extra time over the same frames without text)\n",
                reference);
    // A ratio above 1 means our drawing took longer per frame.
    std::printf("  ratio ours/ffmpeg: %.2f\n", ours / reference);
    return 0;
}
