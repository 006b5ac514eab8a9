#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo::testing {

// A text of at least `bytes` bytes, made at run time: `start`, then `middle`
// over and over, then `end`, so that its beginning and its end can be told
// apart when it is shown shortened.
inline std::string longText(std::string_view start, std::string_view middle, std::string_view end,
                            std::size_t bytes) {
    std::string text(start);
    text.reserve(bytes + middle.size() + end.size());
    while (text.size() + end.size() < bytes)
        text += middle;
    text += end;
    return text;
}

// The 20 MB that a project's name or a media path may hold.
inline constexpr std::size_t twentyMegabytes = std::size_t{20} << 20;

} // namespace norvo::testing
