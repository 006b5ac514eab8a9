#pragma once

#include "core/values/ShownLengths.h"

#include <QString>

#include <string_view>

namespace norvo::ui {

// A text from the project or another file (a caption, a name, a message that
// quotes one) as one place shows it: at most `longest` characters, a longer
// one elided in its middle. Only the characters shown are converted, so a
// text of any length costs the same.
QString shownText(std::string_view utf8, std::size_t longest = longestShownRow);
QString shownText(QStringView text, std::size_t longest = longestShownRow);

// An alert's text with each line elided to `longestAlertLine` characters,
// each word in it to `longestAlertWord` and the whole to `longestAlertText`,
// in at most `mostAlertLines` lines, the last of them saying how many more
// there were, so that the alert fits the screen whatever it quotes.
QString shownAlertText(const QString& text);

} // namespace norvo::ui
