// Converts 1080×1920 canvases into the encoder's 4:2:0 frames as the movie
// writer does (convertBgraToYuv420) and, in the same run, has the ffmpeg command line make
// the same conversion with libswscale (full-range BGRA to BT.709 video range,
// bilinear, one thread) from the same pictures in a raw file. The command's
// conversion time is its run with the conversion less its run without it
// (reading the file and passing frames on), medians of the rounds. Prints
// milliseconds per frame of both, their ratio and how far the two pictures
// are apart (the largest difference and the share of samples that differ).
//
// Usage: bench_FrameConversionBench [frames] [rounds]

#include "BenchTiming.h"
#include "ReferenceCommands.h"
#include "media/write/Yuv420Conversion.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using norvo::bench::ffmpeg;
using norvo::bench::medianTimes;
using norvo::bench::quoted;
using norvo::bench::run;
using norvo::bench::Times;
using norvo::media::convertBgraToYuv420;
using norvo::media::Yuv420Planes;

constexpr int width = 1080;
constexpr int height = 1920;

// Gradients, hard-edged text-like boxes and grain: smooth areas and sharp
// colour edges, where chroma filtering shows.
std::vector<QImage> makeCanvases(int count) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(0, 255);
    std::vector<QImage> canvases;
    for (int k = 0; k < count; ++k) {
        QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        QLinearGradient sky(0, 0, width, height);
        sky.setColorAt(0, QColor::fromHsv((k * 7) % 360, 170, 230));
        sky.setColorAt(1, QColor::fromHsv((k * 7 + 150) % 360, 210, 70));
        painter.fillRect(canvas.rect(), sky);
        for (int i = 0; i < 12; ++i)
            painter.fillRect(noise(random) * 4, noise(random) * 7, 200, 60,
                             QColor(noise(random), noise(random), noise(random)));
        painter.end();
        for (int y = 0; y < height; y += 3) {
            auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = k % 5; x < width; x += 5)
                row[x] = qRgb(noise(random), noise(random), noise(random));
        }
        canvases.push_back(std::move(canvas));
    }
    return canvases;
}

// A frame's planes one after the other without padding, as rawvideo has
// them, in `frame`'s share of `samples`.
Yuv420Planes planesIn(std::vector<std::uint8_t>& samples, int frame) {
    const std::size_t frameSize = static_cast<std::size_t>(width) * height * 3 / 2;
    std::uint8_t* start = samples.data() + frameSize * static_cast<std::size_t>(frame);
    std::uint8_t* cb = start + static_cast<std::size_t>(width) * height;
    std::uint8_t* cr = cb + static_cast<std::size_t>(width) * height / 4;
    return {{start, cb, cr}, {width, width / 2, width / 2}};
}

void convert(const QImage& canvas, const Yuv420Planes& planes) {
    convertBgraToYuv420(canvas.constBits(), canvas.bytesPerLine(), width, height, planes);
}

std::string converting(const fs::path& raw, const std::string& filter, const std::string& output) {
    return ffmpeg("-threads 1 -filter_threads 1 -f rawvideo -pix_fmt bgra -s " + std::to_string(width) + "x" +
                  std::to_string(height) + " -i " + quoted(raw) + " -vf " + filter + " " + output);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::vector<QImage> canvases = makeCanvases(frames);
    const fs::path folder =
        fs::temp_directory_path() / ("norvo-conversion-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path raw = folder / "canvases.bgra";
    const fs::path theirs = folder / "converted.yuv";
    {
        std::ofstream out(raw, std::ios::binary);
        for (const QImage& canvas : canvases)
            out.write(reinterpret_cast<const char*>(canvas.constBits()), canvas.sizeInBytes());
    }

    std::vector<std::uint8_t> ours(static_cast<std::size_t>(width) * height * 3 / 2 * canvases.size());
    for (std::size_t k = 0; k < canvases.size(); ++k)
        convert(canvases[k], planesIn(ours, static_cast<int>(k)));
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(width) * height * 3 / 2);
    const Times oursTimes = medianTimes(rounds, RUSAGE_SELF, [&] {
        for (const QImage& canvas : canvases)
            convert(canvas, planesIn(scratch, 0));
    });

    const std::string scale =
        "scale=flags=bilinear:in_range=pc:out_color_matrix=bt709:out_range=tv,format=yuv420p";
    run(converting(raw, scale, "-f rawvideo " + quoted(theirs)));
    const Times withConversion =
        medianTimes(rounds, RUSAGE_CHILDREN, [&] { run(converting(raw, scale, "-f null -")); });
    const Times without =
        medianTimes(rounds, RUSAGE_CHILDREN, [&] { run(converting(raw, "null", "-f null -")); });
    const double referenceWall = withConversion.wall - without.wall;

    std::ifstream in(theirs, std::ios::binary);
    const std::vector<std::uint8_t> reference{std::istreambuf_iterator<char>(in), {}};
    if (reference.size() != ours.size())
        throw std::runtime_error("the command made another number of samples");
    int largest = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(ours[i] - reference[i]);
        largest = std::max(largest, d);
        differing += d != 0;
    }
    fs::remove_all(folder);

    std::printf(
        "%d frames, medians of %d rounds: ours %.2f ms a frame, libswscale %.2f ms a frame, ratio %.2f\n",
        frames, rounds, oursTimes.wall * 1000 / frames, referenceWall * 1000 / frames,
        oursTimes.wall / referenceWall);
    std::printf("pictures: largest difference %d, %.3f %% of samples differ\n", largest,
                100.0 * static_cast<double>(differing) / static_cast<double>(ours.size()));
    return 0;
}
