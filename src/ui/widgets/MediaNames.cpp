#include "ui/widgets/MediaNames.h"

#include "media/files/StoredPaths.h"
#include "ui/widgets/ShownText.h"

#include <string_view>

namespace norvo::ui {

// Only the part shown is converted, however long the path is.
QString mediaFileName(const std::string& path) {
    return shownText(media::storedFileName(path));
}

QString mediaBaseName(const std::string& path) {
    const std::string_view name = media::storedFileName(path);
    return shownText(name.substr(0, name.rfind('.')));
}

} // namespace norvo::ui
