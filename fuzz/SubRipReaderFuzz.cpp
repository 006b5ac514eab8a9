// Feeds arbitrary bytes to the SubRip reader the way the import command does:
// text that is not UTF-8 is refused first; the rest must import without
// failing. The captions must export again, every one either written or named
// as left out, and what was written must import as the same cues with the same
// words. The input is also exported as the text of one caption, which must
// keep its words however many blank lines or line ends it holds.
#include "core/CaptionOrder.h"
#include "core/SRTExporter.h"
#include "core/SRTImporter.h"
#include "core/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Exports the captions, imports the result and checks that nothing was lost
// without being named; returns what was imported.
std::vector<norvo::TextOverlay> roundTrip(std::vector<norvo::TextOverlay> captions) {
    const auto document = norvo::SRTExporter::string(captions);
    const auto read = norvo::SRTImporter::overlays(document.text, norvo::TextStylePreset::title);
    norvo::sortByStart(captions);
    std::erase_if(captions, [&](const norvo::TextOverlay& caption) {
        return std::find(document.leftOut.begin(), document.leftOut.end(), caption.id) !=
               document.leftOut.end();
    });
    check(read.size() == captions.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        check(norvo::words(read[i].text) == norvo::words(captions[i].text));
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!norvo::isValidUtf8(text)) return 0;
    const auto captions = norvo::SRTImporter::overlays(text, norvo::TextStylePreset::caption);
    for (const auto& caption : captions)
        check(std::isfinite(caption.start) && caption.duration > 0 && std::isfinite(caption.duration) &&
              caption.isCaption && !norvo::words(caption.text).empty());
    (void)roundTrip(roundTrip(captions));

    norvo::TextOverlay whole;
    whole.id = norvo::Uuid::random();
    whole.text = std::string(text);
    whole.start = static_cast<double>(size % 100) - 10;
    whole.duration = 1;
    whole.isCaption = true;
    check(roundTrip({whole}).size() == (norvo::words(text).empty() ? 0u : 1u));
    return 0;
}
