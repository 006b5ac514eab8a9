#pragma once

#include <QString>

#include <string>

namespace norvo::ui {

// The names the interface gives a scene or item after its media file. Only
// the path's last component is read, and a path stored in a project can be of
// any length: a name longer than a row shows is elided in its middle. These
// names are drawn at every paint.

// The file name with its extension: "beach.mov".
QString mediaFileName(const std::string& path);
// The file name without its last extension: "clip.final.mov" gives
// "clip.final".
QString mediaBaseName(const std::string& path);

} // namespace norvo::ui
