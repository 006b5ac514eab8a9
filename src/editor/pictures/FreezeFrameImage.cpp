/*
 * Makes freeze-frame stills. It reads the upright frame of a scene's file and runs it through the
 * renderer's source preparation with neutral adjustments. writeFreezeFrame then saves the result
 * as a new PNG through the shared picture-file helpers. Decoder errors are rethrown as
 * VideoComposerError, so callers catch one type.
 */
#include "editor/pictures/FreezeFrameImage.h"

#include "editor/analysis/UprightFrames.h"
#include "editor/pictures/PictureFiles.h"
#include "editor/ports/AppFolders.h"
#include "engine/color/VisualRenderer.h"
#include "engine/errors/VideoComposerError.h"
#include "media/decode/MediaInput.h"

#include <QDir>

namespace norvo::editor {

namespace {

using engine::VideoComposerError;

// The upright frame shown at `seconds` of the file at `path`.
QImage uprightFrame(const std::string& path, double seconds) {
    try {
        UprightFrameReader reader(path);
        return reader.frame(media::MediaTime::seconds(seconds));
    } catch (const media::MediaPathError& refused) {
        // A path refusal keeps its own reason, while any other load failure is reported as an
        // unsupported file.
        throw VideoComposerError::from(refused);
    } catch (const media::MediaLoadError&) {
        throw VideoComposerError::unsupported(path);
    }
}

} // namespace

QImage freezeFrameImage(const Scene& scene, double sourceTime) {
    const QImage frame = uprightFrame(scene.path, sourceTime);
    // The still is shown without the scene's look: the look stays the scene's.
    Scene framing = scene;
    // Only the adjustments are neutralised; the copy keeps the scene's turn, flip and crop, so
    // preparedSource still applies them.
    framing.adjustments = VisualAdjustments::neutral();
    const QImage prepared = engine::VisualRenderer::preparedSource(frame, framing);
    if (prepared.isNull()) throw VideoComposerError::writer("The selected frame could not be rendered.");
    return prepared;
}

QString writeFreezeFrame(const Scene& scene, double sourceTime, const QString& folder) {
    const QImage picture = freezeFrameImage(scene, sourceTime);
    // The folder is made before a path is chosen, and its refusal propagates as
    // createPictureFolder throws it.
    createPictureFolder(folder);
    const QString path = newPicturePath(folder, QStringLiteral("Freeze-"));
    switch (writePng(picture, path)) {
    case PngWrite::written:
        return path;
    case PngWrite::notCreated:
        throw VideoComposerError::writer("The freeze-frame file could not be created.");
    case PngWrite::notSaved:
        // notSaved breaks out to the throw after the switch, and that throw also catches any value
        // the switch does not list.
        break;
    }
    throw VideoComposerError::writer("The freeze-frame file could not be saved.");
}

QString freezeFrameFolder(const AppFolders& folders) {
    return QDir(folders.dataFolder()).filePath(QStringLiteral("Freeze Frames"));
}

} // namespace norvo::editor
