/*
 * Builds the name of the hidden staging file a movie is written to before it takes the
 * destination's name. The destination is split into folder, base name and extension. The base is
 * cut so that the dot prefix, base, identifier suffix and extension fit within maximumNameBytes.
 */
#include "core/files/SafeExport.h"

namespace norvo::SafeExport {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `text` cut to at most `bytes` bytes, before a whole UTF-8 sequence.
std::string_view shortened(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    return text.substr(0, end);
}

} // namespace

std::string stagingURL(std::string_view destination, const Uuid& id) {
    const std::size_t slash = destination.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : destination.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string_view::npos ? destination : destination.substr(slash + 1);

    std::string_view base = name;
    std::string_view extension;
    const std::size_t dot = name.rfind('.');
    // A dot at the very start (".profile") or end ("movie.") does not begin an extension.
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size()) {
        base = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }

    std::string suffix = "-" + id.toString() + ".partial";
    if (!extension.empty()) suffix += "." + std::string(extension);
    // One byte is kept for the leading dot; when the suffix alone leaves no room, the base is
    // dropped entirely.
    const std::size_t room = maximumNameBytes > suffix.size() + 1 ? maximumNameBytes - suffix.size() - 1 : 0;

    std::string staging(folder);
    staging += '.';
    staging += shortened(base, room);
    staging += suffix;
    return staging;
}

} // namespace norvo::SafeExport
