#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace norvo::media {

// Writes a recording as a WAV file: RIFF/WAVE, PCM (format 1), one channel,
// 48 kHz, 24-bit little-endian samples. Samples come in as floats where ±1 is
// full scale; louder ones are clipped to full scale, never wrapped. The chunk
// sizes are written by `finish`; a file never finished keeps sizes of 0.
//
// Failures raise std::system_error with the system's reason.
class WaveFileWriter {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int bytesPerSample = 3;

    // Creates the file at `path`, which must not exist yet (a file, a folder
    // or a link there is never replaced), and writes its header. None when
    // something already exists at `path`.
    static std::optional<WaveFileWriter> createNew(const std::filesystem::path& path);

    WaveFileWriter(WaveFileWriter&&) noexcept = default;
    WaveFileWriter& operator=(WaveFileWriter&&) noexcept = default;
    // Closes the file without writing its sizes when `finish` was not called.
    ~WaveFileWriter() = default;

    // Appends mono samples. Sound past the largest size a WAV file can state
    // (about 8 hours here) is left out.
    void append(std::span<const float> samples);
    // Writes the chunk sizes and closes the file. Nothing can be appended
    // afterwards; a second call does nothing.
    void finish();

    std::int64_t frameCount() const { return frames_; }
    // Seconds of sound written.
    double duration() const { return static_cast<double>(frames_) / sampleRate; }

    // The 24-bit sample of a float sample, clipped to full scale; NaN is silence.
    static std::int32_t sampleValue(float sample);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    explicit WaveFileWriter(File file) : file_(std::move(file)) {}

    File file_;
    std::int64_t frames_ = 0;
    std::vector<unsigned char> bytes_; // reused for each append
};

} // namespace norvo::media
