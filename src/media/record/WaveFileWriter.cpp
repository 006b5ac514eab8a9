/*
 * Writes a mono 24-bit WAV file through a raw descriptor, using positional writes only. createNew
 * makes the file exclusively and writes a header with zero sizes. append converts floats to 3-byte
 * little-endian samples and writes them right after the frames already counted in frames_. finish
 * pads odd data, rewrites the header with the real sizes and closes. frames_ decides every data
 * offset, so it moves only after a write succeeds.
 */
#include "media/record/WaveFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <utility>

namespace norvo::media {

namespace {

// 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
constexpr std::uint32_t headerSize = 44;
// Bytes of the RIFF chunk before the sound: "WAVE", the format chunk and the
// data chunk's own header.
constexpr std::uint32_t riffOverhead = headerSize - 8;
constexpr std::int32_t largestSample = (1 << 23) - 1;
constexpr std::int32_t smallestSample = -(1 << 23);
// The RIFF size, a 32-bit count, must hold the sound, its pad byte and the rest.
constexpr std::int64_t maximumFrames =
    (std::int64_t{0xFFFFFFFF} - riffOverhead - 1) / WaveFileWriter::bytesPerSample;

[[noreturn]] void failWaveFile(int error, const char* step) {
    throw std::system_error(error, std::generic_category(), step);
}

void put16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The header of a file with `dataBytes` bytes of sound (and a pad byte when odd).
std::array<unsigned char, headerSize> header(std::uint32_t dataBytes) {
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t blockAlign = channels * WaveFileWriter::bytesPerSample;
    std::array<unsigned char, headerSize> bytes{};
    unsigned char* b = bytes.data();
    std::copy_n("RIFF", 4, b);
    // The RIFF size counts everything after its own 8 bytes: 5 frames are 15 bytes, so 36 + 15 + 1
    // = 52.
    put32(b + 4, riffOverhead + dataBytes + (dataBytes & 1));
    std::copy_n("WAVE", 4, b + 8);
    std::copy_n("fmt ", 4, b + 12);
    put32(b + 16, 16);
    put16(b + 20, 1); // PCM
    put16(b + 22, channels);
    put32(b + 24, WaveFileWriter::sampleRate);
    put32(b + 28, WaveFileWriter::sampleRate * blockAlign);
    put16(b + 32, blockAlign);
    put16(b + 34, 8 * WaveFileWriter::bytesPerSample);
    std::copy_n("data", 4, b + 36);
    put32(b + 40, dataBytes);
    return bytes;
}

// Writes all of `bytes` at `offset`; the system's error number, or 0.
int writeAt(int file, const unsigned char* bytes, std::size_t count, off_t offset) {
    // pwrite may write less than asked, so the loop goes on from where it stopped; EINTR retries,
    // and a zero-byte write ends as EIO instead of looping.
    while (count > 0) {
        const ssize_t written = ::pwrite(file, bytes, count, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return 0;
}

// 44 + 3 × frames: frame 0 starts at byte 44, frame 10 at byte 74.
off_t dataOffset(std::int64_t frames) {
    return static_cast<off_t>(headerSize + frames * WaveFileWriter::bytesPerSample);
}

} // namespace

WaveFileWriter::File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

WaveFileWriter::File& WaveFileWriter::File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

WaveFileWriter::File::~File() {
    close();
}

// A File already at −1 reports success; the descriptor becomes −1 before ::close, so it is never
// closed twice.
bool WaveFileWriter::File::close() {
    if (descriptor_ < 0) return true;
    return ::close(std::exchange(descriptor_, -1)) == 0;
}

std::optional<WaveFileWriter> WaveFileWriter::createNew(const std::filesystem::path& path) {
    // O_EXCL: fails when anything exists at the path, links included.
    File file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file) {
        if (errno == EEXIST) return std::nullopt;
        failWaveFile(errno, "The recording file could not be created");
    }
    // Sizes of 0 until finish rewrites this header.
    const auto bytes = header(0);
    if (const int error = writeAt(file.get(), bytes.data(), bytes.size(), 0))
        failWaveFile(error, "The recording file could not be written");
    return WaveFileWriter(std::move(file));
}

std::int32_t WaveFileWriter::sampleValue(float sample) {
    if (std::isnan(sample)) return 0;
    // 0.5 gives 4194304; 1.0 gives 8388608, which is at or above largestSample, so 8388607. The
    // range tests run before lrint, so lrint never sees a value outside 24 bits.
    const double scaled = static_cast<double>(sample) * (1 << 23);
    if (scaled >= largestSample) return largestSample;
    if (scaled <= smallestSample) return smallestSample;
    return static_cast<std::int32_t>(std::lrint(scaled));
}

void WaveFileWriter::append(std::span<const float> samples) {
    if (!file_) return;
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(samples.size()), maximumFrames - frames_));
    // The limit is (0xFFFFFFFF − 37) / 3 = 1431655752 frames, about 8.3 hours at 48 kHz; once
    // frames_ reaches it, every append does nothing.
    if (count == 0) return;
    bytes_.resize(count * bytesPerSample);
    unsigned char* out = bytes_.data();
    for (std::size_t i = 0; i < count; ++i, out += bytesPerSample) {
        // The cast keeps the two's-complement bits, so −1 becomes the bytes FF FF FF.
        const auto value = static_cast<std::uint32_t>(sampleValue(samples[i]));
        out[0] = static_cast<unsigned char>(value);
        out[1] = static_cast<unsigned char>(value >> 8);
        out[2] = static_cast<unsigned char>(value >> 16);
    }
    if (const int error = writeAt(file_.get(), bytes_.data(), bytes_.size(), dataOffset(frames_))) {
        // Whatever part of the piece got in goes again, so the file stays whole.
        [[maybe_unused]] const int ignored = ::ftruncate(file_.get(), dataOffset(frames_));
        failWaveFile(error, "The recording could not be written");
    }
    // Counted only after the whole piece is in, so the truncation point and the next offset stay
    // right.
    frames_ += static_cast<std::int64_t>(count);
}

void WaveFileWriter::finish() {
    if (!file_) return;
    // Fits 32 bits because frames_ never passes maximumFrames.
    const auto dataBytes = static_cast<std::uint32_t>(frames_ * bytesPerSample);
    constexpr const char* step = "The recording could not be finished";
    // An odd data size gets one zero byte after the sound, which header also counts in the RIFF
    // size.
    if (dataBytes & 1) {
        const unsigned char pad = 0;
        if (const int error = writeAt(file_.get(), &pad, 1, dataOffset(frames_))) failWaveFile(error, step);
    }
    const auto bytes = header(dataBytes);
    if (const int error = writeAt(file_.get(), bytes.data(), bytes.size(), 0)) failWaveFile(error, step);
    // close sets the descriptor to −1 even when it fails, so later append and finish calls return
    // at once.
    if (!file_.close()) failWaveFile(errno, step);
}

} // namespace norvo::media
