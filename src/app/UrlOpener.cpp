/*
 * Provides the default opener, which passes each page to QDesktopServices.
 */
#include "app/UrlOpener.h"

#include <QDesktopServices>

namespace norvo::app {

UrlOpener browserOpener() {
    return [](const QUrl& page) { QDesktopServices::openUrl(page); };
}

} // namespace norvo::app
