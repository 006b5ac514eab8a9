/*
 * Tests WaveFileWriter by reading its files back byte by byte. Helpers decode little-endian header
 * fields and the signed 24-bit mono samples after a 44-byte header, and a 48 kHz sine supplies
 * known input. createNew returns an empty optional for a name that already exists and throws
 * std::system_error when the file cannot be made. A writer takes append calls and then finish. The
 * tests check the header layout, clipping of out-of-range floats, refusal to replace existing
 * entries, recovery after a failed append, and an empty recording.
 */
#include "media/record/WaveFileWriter.h"

#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace norvo::media {
namespace {

using norvo::testing::TemporaryFolder;

std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t read32(const std::vector<unsigned char>& bytes, std::size_t at) {
    // The top byte is widened to uint32 before shifting by 24, so a value of 0x80 or more is not
    // shifted into an int's sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The signed 24-bit samples after the 44-byte header.
std::vector<std::int32_t> samplesOf(const std::vector<unsigned char>& bytes, std::size_t count) {
    std::vector<std::int32_t> samples;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 44 + 3 * i;
        auto value = static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16);
        // Sign-extends the 24-bit value; the bytes FF FF FF give 0xFFFFFF, which minus 0x1000000
        // is −1.
        if (value & 0x800000) value -= 0x1000000;
        samples.push_back(value);
    }
    return samples;
}

// The 48000 in the phase ties the tone to the writer's sample rate, so frequency is in Hz.
std::vector<float> sine(std::int64_t frames, double frequency, double amplitude) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000));
    return samples;
}

TEST(WaveFileWriter, AKnownSineReadsBackAsMono24BitPcmAt48kHz) {
    const TemporaryFolder folder;
    const auto path = folder / "tone.wav";
    // An odd frame count gives an odd data size, which RIFF pads to even.
    constexpr std::int64_t frames = 24001;
    const std::vector<float> tone = sine(frames, 441, 0.5);
    {
        std::optional<WaveFileWriter> writer = WaveFileWriter::createNew(path);
        ASSERT_TRUE(writer);
        // In uneven pieces, as an input hands them over.
        writer->append(std::span(tone).first(1000));
        writer->append(std::span(tone).subspan(1000, 7));
        writer->append(std::span(tone).subspan(1007));
        EXPECT_EQ(writer->frameCount(), frames);
        EXPECT_DOUBLE_EQ(writer->duration(), frames / 48000.0);
        writer->finish();
    }

    const std::vector<unsigned char> bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 3 * frames + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read32(bytes, 16), 16u);
    EXPECT_EQ(read16(bytes, 20), 1);       // PCM
    EXPECT_EQ(read16(bytes, 22), 1);       // channels
    EXPECT_EQ(read32(bytes, 24), 48000u);  // sample rate
    // 48000 frames per second × 3 bytes per mono 24-bit frame = 144000.
    EXPECT_EQ(read32(bytes, 28), 144000u); // bytes per second
    EXPECT_EQ(read16(bytes, 32), 3);       // block align
    EXPECT_EQ(read16(bytes, 34), 24);      // bits per sample
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    // The data size excludes the pad byte.
    EXPECT_EQ(read32(bytes, 40), 3u * frames);

    const std::vector<std::int32_t> written = samplesOf(bytes, frames);
    for (std::int64_t i = 0; i < frames; i += 97)
        ASSERT_NEAR(written[static_cast<std::size_t>(i)], tone[static_cast<std::size_t>(i)] * 8388608.0, 0.5)
            << i;

    const nlohmann::json stream = norvo::testing::probedStream(norvo::testing::probeMovie(path), "audio");
    ASSERT_FALSE(stream.is_null());
    EXPECT_EQ(stream.at("codec_name"), "pcm_s24le");
    EXPECT_EQ(stream.at("channels"), 1);
    EXPECT_EQ(stream.at("sample_rate"), "48000");
    EXPECT_NEAR(norvo::testing::probedNumber(stream, "duration"), frames / 48000.0, 1e-4);
}

TEST(WaveFileWriter, SamplesBeyondFullScaleClipInsteadOfWrapping) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float sample;
        std::int32_t written;
    };
    // +1.0 must become 0x7FFFFF rather than 0x800000, which would wrap negative. −1.0 reaches
    // −0x800000, and NaN is written as silence.
    const std::vector<Case> cases = {
        {1.0F, 0x7FFFFF},   {1.5F, 0x7FFFFF},
        {inf, 0x7FFFFF},    {-1.0F, -0x800000},
        {-2.0F, -0x800000}, {-inf, -0x800000},
        {0.5F, 0x400000},   {-0.5F, -0x400000},
        {0.0F, 0},          {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    std::vector<float> input;
    for (const Case& c : cases)
        input.push_back(c.sample);

    const TemporaryFolder folder;
    std::optional<WaveFileWriter> writer = WaveFileWriter::createNew(folder / "loud.wav");
    ASSERT_TRUE(writer);
    writer->append(input);
    writer->finish();

    const std::vector<std::int32_t> written = samplesOf(fileBytes(folder / "loud.wav"), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(written[i], cases[i].written) << "sample " << cases[i].sample;
}

TEST(WaveFileWriter, NeverReplacesWhatExists) {
    const TemporaryFolder folder;
    std::ofstream(folder / "taken.wav") << "earlier recording";
    std::filesystem::create_directory(folder / "folder.wav");
    std::filesystem::create_symlink(folder / "target.wav", folder / "link.wav");

    // An existing file, a directory and a dangling symlink all make createNew return empty.
    for (const char* name : {"taken.wav", "folder.wav", "link.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WaveFileWriter::createNew(folder / name));
    }
    EXPECT_EQ(fileBytes(folder / "taken.wav").size(), std::string("earlier recording").size());
    // target.wav not appearing shows createNew did not create the file through the link.
    EXPECT_FALSE(std::filesystem::exists(folder / "target.wav")); // the link was not followed
}

TEST(WaveFileWriter, AFileThatCannotBeMadeIsAnError) {
    const TemporaryFolder folder;
    std::ofstream(folder / "plain") << "not a folder";
    // The parent is a plain file in one case and absent in the other.
    EXPECT_THROW(WaveFileWriter::createNew(folder / "plain" / "take.wav"), std::system_error);
    EXPECT_THROW(WaveFileWriter::createNew(folder / "missing" / "take.wav"), std::system_error);
}

TEST(WaveFileWriter, AFailedAppendLeavesAFileThatCanStillBeFinished) {
    const TemporaryFolder folder;
    const auto path = folder / "full.wav";
    std::optional<WaveFileWriter> writer = WaveFileWriter::createNew(path);
    ASSERT_TRUE(writer);
    const std::vector<float> piece = sine(1001, 441, 0.5);
    {
        // The limit is 44 + 6006 + 500 = 6550 bytes. The third piece needs another 3003 bytes, so
        // it fails partway with file_too_large.
        const norvo::testing::FileSizeLimit limit(44 + 3 * 1001 * 2 + 500); // room for two pieces and a bit
        writer->append(piece);
        writer->append(piece);
        try {
            writer->append(piece);
            ADD_FAILURE() << "the third piece was written";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
        }
    }
    // The failed piece adds no frames to the count.
    EXPECT_EQ(writer->frameCount(), 2002);
    writer->finish();

    const std::vector<unsigned char> bytes = fileBytes(path);
    // 44 + 6006 bytes, even, so no pad. No partial bytes of the third piece remain after finish.
    ASSERT_EQ(bytes.size(), 44u + 3 * 2002);
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(read32(bytes, 40), 3u * 2002);
    const std::vector<std::int32_t> written = samplesOf(bytes, 2002);
    // The last sample equals the end of the second piece, so the data ends exactly where the
    // failed piece would have begun.
    EXPECT_NEAR(written[2001], piece[1000] * 8388608.0, 0.5);
}

TEST(WaveFileWriter, AnEmptyRecordingIsAValidFile) {
    const TemporaryFolder folder;
    std::optional<WaveFileWriter> writer = WaveFileWriter::createNew(folder / "empty.wav");
    ASSERT_TRUE(writer);
    writer->finish();
    writer->finish(); // a second finish changes nothing
    const std::vector<unsigned char> bytes = fileBytes(folder / "empty.wav");
    ASSERT_EQ(bytes.size(), 44u);
    // With no data, the RIFF size is just the 36 header bytes after its own 8-byte chunk header.
    EXPECT_EQ(read32(bytes, 4), 36u);
    EXPECT_EQ(read32(bytes, 40), 0u);
}

} // namespace
} // namespace norvo::media
