#include "ui/widgets/MediaNames.h"

#include "ui/widgets/ShownText.h"

#include <string_view>

namespace norvo::ui {

namespace {

std::string_view fileNameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

} // namespace

QString mediaFileName(const std::string& path) {
    return shownText(fileNameOf(path));
}

QString mediaBaseName(const std::string& path) {
    const std::string_view name = fileNameOf(path);
    return shownText(name.substr(0, name.rfind('.')));
}

} // namespace norvo::ui
