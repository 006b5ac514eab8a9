#pragma once

#include "core/project/Presets.h"
#include "core/values/RGBAColor.h"

#include <QImage>
#include <QString>

namespace norvo::editor {

class AppFolders;

// The picture behind a title card or an end card, the size of the canvas
// in pixels and opaque: a gradient along the diagonal from the bottom-left
// corner to the top-right one, from the background's colour (its alpha left
// out) through the card's accent colour at 52 % back to the background's,
// and a soft white glow of nine rings centred 72 % across and 20 % up from
// the bottom. The text of the card is no part of it.
QImage titleCardImage(CanvasPreset canvas, const RGBAColor& background, bool endCard);

// Draws the picture and writes it into `folder` (made with any missing
// parents) as "Title Card <identifier>.png"; returns its path. Throws
// std::runtime_error: the folder's refusal as createPictureFolder tells it,
// or "The file couldn’t be saved." when the picture cannot be made or
// written. Runs on any thread.
QString createTitleCardImage(const QString& folder, CanvasPreset canvas, const RGBAColor& background,
                             bool endCard);

// Where title cards are kept: "Title Cards" in the application's data folder.
QString titleCardFolder(const AppFolders& folders);

} // namespace norvo::editor
