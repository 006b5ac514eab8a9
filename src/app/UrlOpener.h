#pragma once

#include <QUrl>

#include <functional>

namespace norvo::app {

// Opens a web page in the user's browser; tests put a recorder in its place.
using UrlOpener = std::function<void(const QUrl&)>;

// The desktop's browser.
UrlOpener browserOpener();

} // namespace norvo::app
