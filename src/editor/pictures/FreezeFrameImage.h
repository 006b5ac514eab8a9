#pragma once

#include "core/project/Scene.h"

#include <QImage>
#include <QString>

namespace norvo::editor {

class AppFolders;

// The picture of a freeze frame: the frame of the scene's file shown at
// `sourceTime` seconds of the file's timeline (the last one starting at or
// before it), at full size and upright as the file's display matrix says,
// then turned, flipped and cropped as the scene is, but without its colour
// adjustments. Throws engine::VideoComposerError: the file's refusal
// (missing, or not a readable movie), or `writer` with "The selected frame
// could not be rendered." when nothing of the frame is left.
QImage freezeFrameImage(const Scene& scene, double sourceTime);

// Makes the picture and writes it into `folder` (made with any missing
// parents) as "Freeze-<identifier>.png"; returns its path. Throws what
// freezeFrameImage throws, the folder's refusal as createPictureFolder tells
// it, or engine::VideoComposerError `writer` with "The freeze-frame file could
// not be created." or "The freeze-frame file could not be saved.". Runs on
// any thread.
QString writeFreezeFrame(const Scene& scene, double sourceTime, const QString& folder);

// Where freeze frames are kept: "Freeze Frames" in the application's data
// folder.
QString freezeFrameFolder(const AppFolders& folders);

} // namespace norvo::editor
