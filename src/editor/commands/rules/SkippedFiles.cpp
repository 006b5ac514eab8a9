/*
 * Turns an import failure into a short reason for the status line. An empty regular file is
 * checked before the error, so a zero-byte file reads as "empty" whatever the decoder threw. Media
 * reasons go through the model's failure classification. Sound reasons read the engine's error
 * case directly, and for unsupported media they unwrap a nested cause to tell soundless media from
 * files that are not media. An empty reason leaves the bare file name.
 */
#include "editor/commands/rules/SkippedFiles.h"

#include "editor/model/MediaFailure.h"
#include "engine/errors/VideoComposerError.h"
#include "media/audio/AudioSourceReader.h"

#include <QFileInfo>

#include <optional>

namespace norvo::editor {

namespace {

// A missing path or a folder is no file, so it never counts as empty; only an existing regular
// file of zero bytes does.
bool isEmptyFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.size() == 0;
}

// The media library found media without any sound it can decode.
bool holdsNoSound(const std::exception& failure) {
    try {
        // Throws the cause nested in the failure, if there is one; without one this returns and
        // the answer is false.
        std::rethrow_if_nested(failure);
    } catch (const media::NoReadableAudioError&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

QString skippedMediaReason(const QString& path, const std::exception_ptr& error) {
    if (isEmptyFile(path)) return QStringLiteral("empty");
    const std::optional<MediaFailure> failure = mediaFailureOf(error);
    if (!failure) return {};
    switch (failure->kind) {
    case MediaFailure::Kind::damaged:
        return QStringLiteral("damaged or incomplete");
    case MediaFailure::Kind::unsupported:
        return QStringLiteral("not media");
    case MediaFailure::Kind::missing:
    case MediaFailure::Kind::unreadable:
        break;
    }
    return {};
}

QString skippedAudioReason(const QString& path, const std::exception_ptr& error) {
    if (isEmptyFile(path)) return QStringLiteral("empty");
    // No error here means the file was read and still turned away, which this code reports as too
    // short.
    if (!error) return QStringLiteral("too short");
    try {
        std::rethrow_exception(error);
    } catch (const engine::VideoComposerError& failure) {
        switch (failure.errorCase()) {
        case engine::VideoComposerErrorCase::damaged:
        case engine::VideoComposerErrorCase::export_:
            return QStringLiteral("damaged or incomplete");
        case engine::VideoComposerErrorCase::unsupported:
            return holdsNoSound(failure) ? QStringLiteral("no sound") : QStringLiteral("not media");
        default:
            break;
        }
    } catch (...) {
    }
    return {};
}

QString skippedName(const QString& path, const QString& reason) {
    const QString name = QFileInfo(path).fileName();
    if (reason.isEmpty()) return name;
    return name + QStringLiteral(" (") + reason + QLatin1Char(')');
}

} // namespace norvo::editor
