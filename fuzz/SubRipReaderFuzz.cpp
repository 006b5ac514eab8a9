// Feeds arbitrary bytes to the SubRip reader the way the import command does:
// text that is not UTF-8 is refused first; the rest must import without
// failing, and the captions must export again.
#include "core/SRTExporter.h"
#include "core/SRTImporter.h"
#include "core/UnicodeText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!norvo::isValidUtf8(text)) return 0;
    const auto captions = norvo::SRTImporter::overlays(text, norvo::TextStylePreset::caption);
    for (const auto& caption : captions)
        if (!std::isfinite(caption.start) || !(caption.duration > 0) || !std::isfinite(caption.duration) ||
            !caption.isCaption)
            std::abort();
    const std::string written = norvo::SRTExporter::string(captions);
    if (captions.empty() != written.empty()) std::abort();
    (void)norvo::SRTImporter::overlays(written, norvo::TextStylePreset::title);
    return 0;
}
