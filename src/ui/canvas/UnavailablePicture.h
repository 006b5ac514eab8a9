#pragma once

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// What the canvas says in place of the picture when the picture on screen
// is not the one at the playhead: the file that stopped the player, or that
// failed the preview's build while the scene under the playhead uses it
// ("“name” could not be read"), or "Media file is missing" while the scene
// under the playhead has lost its file. None while the picture can be trusted.
std::optional<QString> unavailablePictureText(const editor::AppModel& model);

// Draws that state over the picture's rectangle: black, with the warning
// sign above the text.
void drawUnavailablePicture(QPainter& painter, const QRectF& picture, const QString& text);

} // namespace norvo::ui
