#pragma once

#include <cstddef>

namespace norvo {

// How many characters of a text that comes from a file (a project's name, a
// media path, a caption) each place shows. A file can hold a text of any
// length; where it is shown, a longer one is elided in the middle
// (`elidedInMiddle`), so that its beginning and its end stay recognisable.
// What the project holds is never shortened.

// A window's title and the action bar's title.
inline constexpr std::size_t longestShownTitle = 100;
// A name in one row of a list, a clip's label or an inspector.
inline constexpr std::size_t longestShownRow = 100;
// The words of a text block or caption in a list row or a clip's label, which
// show their beginning over a line or a few.
inline constexpr std::size_t longestShownWords = 400;
// A name quoted in an alert's sentence.
inline constexpr std::size_t longestNameInAlert = 60;
// An alert's text: any one line of it, any one word (an alert breaks its
// lines between words only, and cuts off a word wider than itself), all of
// it, and how many lines it shows. An alert wraps its lines at about 60
// characters: its whole text then takes at most some 30 lines on the screen.
inline constexpr std::size_t longestAlertLine = 400;
inline constexpr std::size_t longestAlertWord = 70;
inline constexpr std::size_t longestAlertText = 1200;
inline constexpr std::size_t mostAlertLines = 12;
// A file name offered in a save panel, without its extension: 60 characters
// take at most 240 bytes, so that with an extension the name stays within the
// 255 bytes a file name may have.
inline constexpr std::size_t longestSuggestedFileName = 60;

} // namespace norvo
