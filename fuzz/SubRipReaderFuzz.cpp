// Feeds arbitrary bytes to the SubRip reader the way the import command does:
// text that is not UTF-8 is refused first; the rest must import without
// failing. The captions must export again, every one either written or named
// as left out, and what was written must import as the same cues with the same
// words. The input is also exported as the text of one caption, which must
// keep its words however many blank lines or line ends it holds.
#include "core/captions/CaptionOrder.h"
#include "core/captions/SRTExporter.h"
#include "core/captions/SRTImporter.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

using Words = std::vector<std::string_view>;

// Exports the captions (already in start order), imports the result and
// checks that nothing was lost without being named: every caption written
// comes back with the words given for it in `expected`. Returns how many cues
// were read back.
std::size_t roundTrip(const std::vector<norvo::TextOverlay>& sorted, const std::vector<Words>& expected) {
    const auto document = norvo::SRTExporter::string(sorted);
    const auto read = norvo::SRTImporter::overlays(document.text, norvo::TextStylePreset::title);
    std::size_t next = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (std::find(document.leftOut.begin(), document.leftOut.end(), sorted[i].id) !=
            document.leftOut.end())
            continue;
        check(next < read.size() && norvo::words(read[next].text) == expected[i]);
        ++next;
    }
    check(next == read.size());
    return read.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!norvo::isValidUtf8(text)) return 0;
    const auto captions = norvo::SRTImporter::overlays(text, norvo::TextStylePreset::caption);
    std::vector<Words> captionWords;
    captionWords.reserve(captions.size());
    for (const auto& caption : captions) {
        captionWords.push_back(norvo::words(caption.text));
        check(std::isfinite(caption.start) && caption.duration > 0 && std::isfinite(caption.duration) &&
              caption.isCaption && !captionWords.back().empty());
    }
    (void)roundTrip(captions, captionWords); // the importer returns them in start order

    std::vector<norvo::TextOverlay> whole(1);
    whole[0].text = std::string(text);
    whole[0].start = static_cast<double>(size % 100) - 10;
    whole[0].duration = 1;
    whole[0].isCaption = true;
    const std::vector<Words> wholeWords{norvo::words(text)};
    check(roundTrip(whole, wholeWords) == (wholeWords[0].empty() ? 0u : 1u));
    return 0;
}
