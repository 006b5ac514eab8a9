/*
 * Encodes the colours from the callback into one 8-bit interleaved RGB plane and writes the
 * picture as HEVC at lossy quality 95. Any libheif error becomes a std::runtime_error carrying the
 * library's message. The context, the encoder and the image are each held by a unique_ptr with its
 * libheif release function, so all three are freed on every exit, including a throw part-way.
 */
#pragma once

// Writes small HEIC photos with libheif's HEVC encoder, for tests.

#include <libheif/heif.h>

#include <QColor>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace norvo::testing {

// Writes a width × height HEIC photo whose pixel (x, y) is colour(x, y).
inline void writeHeic(const std::filesystem::path& path, int width, int height,
                      const std::function<QColor(int, int)>& color) {
    const auto check = [](heif_error error) {
        if (error.code != heif_error_Ok) throw std::runtime_error(error.message);
    };
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    // The encoder is wrapped as soon as it is obtained, so a later failed check cannot leak it.
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 95);
    heif_image* rawImage = nullptr;
    check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage));
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8));
    int stride = 0;
    // Rows can be padded, so each row starts at y × stride rather than at y × width × 3.
    std::uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QColor c = color(x, y);
            std::uint8_t* pixel = pixels + y * stride + x * 3;
            // Only red, green and blue are stored; the colour's alpha is dropped.
            pixel[0] = static_cast<std::uint8_t>(c.red());
            pixel[1] = static_cast<std::uint8_t>(c.green());
            pixel[2] = static_cast<std::uint8_t>(c.blue());
        }
    // The null options make libheif use its default encoding options, and the null handle means no
    // image handle is returned.
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr));
    check(heif_context_write_to_file(context.get(), path.c_str()));
}

} // namespace norvo::testing
