#include "core/SRTExporter.h"

#include "core/CaptionOrder.h"
#include "core/Clamp.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace norvo::SRTExporter {

namespace {

// "hh:mm:ss,mmm" with at least two digits of hours. Milliseconds are rounded
// half away from zero and limited to what converts exactly to an integer, so
// negative times write zero and no time overflows.
std::string timestamp(double seconds) {
    constexpr double largestExactMilliseconds = 9007199254740992.0; // 2^53
    const auto ms =
        static_cast<std::int64_t>(clamped(std::round(seconds * 1000), 0, largestExactMilliseconds));
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ",%03" PRId64, ms / 3600000,
                  (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return text;
}

} // namespace

std::string string(const std::vector<TextOverlay>& texts) {
    std::vector<TextOverlay> captions;
    for (const auto& text : texts)
        if (text.isCaption) captions.push_back(text);
    sortByStart(captions);
    std::string result;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const TextOverlay& caption = captions[i];
        if (i > 0) result += "\n\n";
        result += std::to_string(i + 1) + "\n" + timestamp(caption.start) + " --> " +
                  timestamp(caption.start + caption.duration) + "\n" + caption.text;
    }
    if (!captions.empty()) result += '\n';
    return result;
}

} // namespace norvo::SRTExporter
