#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace norvo::media {

// Writes a recording as a WAV file: RIFF/WAVE, PCM (format 1), one channel,
// 48 kHz, 24-bit little-endian samples. Samples come in as floats where ±1 is
// full scale; louder ones are clipped to full scale, never wrapped. The chunk
// sizes are written by `finish`; a file never finished keeps sizes of 0.
//
// Failures throw std::system_error with the system's reason. An append that
// fails leaves the file as it was before it, so it can still be finished.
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
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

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
    // An open file descriptor, closed when it goes.
    class File {
    public:
        explicit File(int descriptor = -1) : descriptor_(descriptor) {}
        File(File&& other) noexcept;
        File& operator=(File&& other) noexcept;
        ~File();
        int get() const { return descriptor_; }
        explicit operator bool() const { return descriptor_ >= 0; }
        // Closes now; false when the system reported an error.
        bool close();

    private:
        int descriptor_;
    };

    explicit WaveFileWriter(File file) : file_(std::move(file)) {}

    File file_;
    std::int64_t frames_ = 0;
    std::vector<unsigned char> bytes_; // reused for each append
};

} // namespace norvo::media
