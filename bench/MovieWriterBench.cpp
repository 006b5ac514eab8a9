// Writes a 1080×1920 H.264 movie from prepared frames with MovieWriter and,
// in the same run, has the ffmpeg command line encode the same raw frames with
// the same libx264 settings (average bit rate, High profile, BT.709, automatic
// threads). Prints wall and CPU times of both and their ratios.
//
// Usage: bench_MovieWriterBench [frames] [rounds]

#include "BenchTiming.h"
#include "media/write/MovieWriter.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::measure;
using norvo::bench::Times;
using norvo::media::MovieWriter;
using norvo::media::MovieWriterSettings;

constexpr int width = 1080;
constexpr int height = 1920;
constexpr int fps = 30;
// About 0.1 bit per pixel per frame, roughly 6.2 Mbit/s; the writer and the ffmpeg command both
// use this value.
constexpr std::int64_t bitRate = 6'220'800; // 1080 × 1920 × 30 × 0.1

// Camera-like frames: a drifting gradient, moving soft shapes and a grain
// texture that moves with them, so the encoder has real work to do.
std::vector<QImage> makeFrames(int count) {
    // One 256×256 grain tile, tiled over each frame; the fixed seed gives the same grain on every
    // run.
    QImage grain(256, 256, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(0, 40);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x) {
            const int v = noise(random);
            // v never goes above the alpha of 40, so the value is also a valid premultiplied
            // pixel.
            grain.setPixel(x, y, qRgba(v, v, v, 40));
        }

    std::vector<QImage> frames;
    frames.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Each frame takes 1080 × 1920 × 4 = 8,294,400 bytes, so the default 90 frames hold about
        // 746 MB in memory.
        QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, width, height);
        // The hue moves 2 degrees per frame and wraps at 360; frame 100 uses hues 200 and 340.
        sky.setColorAt(0, QColor::fromHsv((k * 2) % 360, 160, 220));
        sky.setColorAt(1, QColor::fromHsv((k * 2 + 140) % 360, 200, 90));
        painter.fillRect(frame.rect(), sky);
        for (int i = 0; i < 6; ++i) {
            // Each ball swings between 0.1 and 0.9 of the frame, with its own phase, so its radius
            // ranges from 180 px for i = 0 to 330 px for i = 5.
            const double x = width * (0.5 + 0.4 * std::sin(0.05 * k + i));
            const double y = height * (0.5 + 0.4 * std::cos(0.03 * k + 2 * i));
            QRadialGradient ball(x, y, 180 + 30 * i);
            ball.setColorAt(0, QColor::fromHsv((60 * i + k) % 360, 230, 255));
            ball.setColorAt(1, Qt::transparent);
            painter.setBrush(ball);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(x, y), 180.0 + 30 * i, 180.0 + 30 * i);
        }
        // Moving the brush origin by (3, 2) px per frame makes the grain drift with the motion
        // instead of staying fixed.
        painter.setBrushOrigin(3 * k, 2 * k);
        painter.fillRect(frame.rect(), QBrush(grain));
        // The painter must stop using the image before the frame is moved into the vector.
        painter.end();
        frames.push_back(std::move(frame));
    }
    return frames;
}

Times timeWriter(const std::vector<QImage>& frames, const fs::path& movie) {
    // Deletes the last round's file so every round writes a new one.
    fs::remove(movie);
    return measure(RUSAGE_SELF, [&] {
        MovieWriterSettings settings;
        settings.width = width;
        settings.height = height;
        settings.framesPerSecond = fps;
        settings.averageBitRate = bitRate;
        MovieWriter writer(movie, settings);
        for (const QImage& frame : frames)
            writer.appendFrame(frame);
        // finish() runs inside the timed block, so flushing the encoder counts toward the time.
        writer.finish();
    });
}

Times timeCommandLine(const fs::path& raw, const fs::path& movie) {
    fs::remove(movie);
    // The frames are opaque after the gradient fill, so their premultiplied bytes read as plain
    // bgra on a little-endian machine; the scale filter converts to limited-range BT.709 yuv420p
    // like the writer.
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(width) + "x" +
        std::to_string(height) + " -r " + std::to_string(fps) + " -i '" + raw.string() +
        "' -vf scale=out_color_matrix=bt709:out_range=tv:flags=bilinear -pix_fmt yuv420p"
        " -c:v libx264 -profile:v high -b:v " +
        std::to_string(bitRate) +
        " -threads 0 -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv '" +
        movie.string() + "'";
    // ffmpeg runs as a child through the shell, so its CPU time shows up in the children's usage,
    // not in this process's usage.
    return measure(RUSAGE_CHILDREN, [&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg failed\n");
            std::exit(1);
        }
    });
}

// Returns -1 when ffprobe cannot start or prints no number.
int frameCount(const fs::path& movie) {
    const std::string command = "ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                "stream=nb_read_packets -of csv=p=0 '" +
                                movie.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    int count = -1;
    if (pipe != nullptr) {
        if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
        pclose(pipe);
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    // With no arguments, 90 frames (3 s at 30 fps) are encoded twice; there is no check on the
    // values.
    const int count = argc > 1 ? std::atoi(argv[1]) : 90;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    const fs::path folder = fs::temp_directory_path() / "norvo-moviewriter-bench";
    fs::create_directories(folder);
    const fs::path raw = folder / "frames.bgra";
    const fs::path ours = folder / "writer.mp4";
    const fs::path theirs = folder / "ffmpeg.mp4";

    std::printf("Preparing %d frames of %dx%d...\n", count, width, height);
    const std::vector<QImage> frames = makeFrames(count);
    {
        // The inner scope closes the stream, so the raw file is complete before ffmpeg reads it.
        std::ofstream out(raw, std::ios::binary);
        for (const QImage& frame : frames)
            out.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
    }

    std::printf("%-6s %12s %12s %12s %12s %10s %10s\n", "round", "writer s", "ffmpeg s", "writer cpu",
                "ffmpeg cpu", "wall ratio", "cpu ratio");
    // The starting wall time of 1e9 s makes sure the first round replaces both values.
    Times bestOurs{1e9, 0}, bestTheirs{1e9, 0};
    for (int round = 1; round <= rounds; ++round) {
        const Times a = timeWriter(frames, ours);
        const Times b = timeCommandLine(raw, theirs);
        // The best round is picked by wall time; its CPU time comes from that same round.
        if (a.wall < bestOurs.wall) bestOurs = a;
        if (b.wall < bestTheirs.wall) bestTheirs = b;
        std::printf("%-6d %12.3f %12.3f %12.3f %12.3f %10.3f %10.3f\n", round, a.wall, b.wall, a.cpu, b.cpu,
                    a.wall / b.wall, a.cpu / b.cpu);
    }
    // Only the last round's files are left to count, since each round overwrites them.
    const int oursFrames = frameCount(ours);
    const int theirFrames = frameCount(theirs);
    std::printf("frames: writer %d, ffmpeg %d (expected %d); sizes: writer %.2f MB, ffmpeg %.2f MB\n",
                oursFrames, theirFrames, count, static_cast<double>(fs::file_size(ours)) / 1e6,
                static_cast<double>(fs::file_size(theirs)) / 1e6);
    // Frames per second are count divided by wall time; for example, 90 frames in 1.5 s give 60
    // fps.
    std::printf("best wall: writer %.3f s (%.1f fps), ffmpeg %.3f s (%.1f fps), ratio %.3f\n", bestOurs.wall,
                count / bestOurs.wall, bestTheirs.wall, count / bestTheirs.wall,
                bestOurs.wall / bestTheirs.wall);
    fs::remove_all(folder);
    // The exit status is 0 only when both movies have exactly the requested number of frames.
    return oursFrames == count && theirFrames == count ? 0 : 1;
}
