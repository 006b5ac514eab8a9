/*
 * Judges and trims stored paths by their bytes alone, measuring each component between slashes and
 * cutting over-long names only at UTF-8 character boundaries.
 */
#include "media/files/StoredPaths.h"

#include <climits>
#include <cstring>

namespace norvo::media {

bool isNameablePath(std::string_view path) {
    // PATH_MAX counts the terminating NUL.
    if (path.size() >= PATH_MAX) return false;
    if (std::memchr(path.data(), '\0', path.size()) != nullptr) return false;
    std::size_t begin = 0;
    while (begin < path.size()) {
        std::size_t slash = path.find('/', begin);
        if (slash == std::string_view::npos) slash = path.size();
        // Empty components, as in "a//b" or after a trailing slash, measure zero and pass.
        if (slash - begin > NAME_MAX) return false;
        begin = slash + 1;
    }
    return true;
}

std::string_view storedFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string shownFileName(std::string_view path) {
    const std::string_view name = storedFileName(path);
    if (name.size() <= NAME_MAX) return std::string(name);
    constexpr std::string_view ellipsis = "\u2026";
    // With NAME_MAX at 255 and a three-byte UTF-8 ellipsis, 126 bytes are kept at each end.
    constexpr std::size_t part = (NAME_MAX - ellipsis.size()) / 2;
    const auto isContinuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
    };
    std::size_t headEnd = part;
    // Steps back off continuation bytes (10xxxxxx) so that the head ends before a whole character;
    // the tail likewise starts on a lead byte, so the result can be a few bytes shorter.
    while (headEnd > 0 && isContinuation(headEnd))
        --headEnd;
    std::size_t tailBegin = name.size() - part;
    while (tailBegin < name.size() && isContinuation(tailBegin))
        ++tailBegin;
    return std::string(name.substr(0, headEnd)).append(ellipsis).append(name.substr(tailBegin));
}

} // namespace norvo::media
