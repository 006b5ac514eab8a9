#pragma once

#include <QString>

#include <string>

namespace norvo::ui {

// The names the interface gives a scene or item after its media file. Only
// the path's last component is read, and a name longer than any file's can be
// is shortened (`media::shownFileName`): a project file may hold a path of
// any length, and these names are drawn at every paint.

// The file name with its extension: "beach.mov".
QString mediaFileName(const std::string& path);
// The file name without its last extension: "clip.final.mov" gives
// "clip.final".
QString mediaBaseName(const std::string& path);

} // namespace norvo::ui
