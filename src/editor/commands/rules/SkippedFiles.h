#pragma once

#include <QString>

#include <exception>

namespace norvo::editor {

// Why an import turned the file at `path` away, in a few words for the status
// line and the alerts: "empty", "damaged or incomplete", "not media"; nothing
// when the failure says no more (a file gone, a read that failed).
QString skippedMediaReason(const QString& path, const std::exception_ptr& error);

// The same for a sound: also "no sound" for media without any, and "too short"
// for a sound shorter than an audio clip can be (no error then).
QString skippedAudioReason(const QString& path, const std::exception_ptr& error);

// The name of a file turned away as the status line lists it, with its reason
// when there is one: "empty.mp4 (empty)".
QString skippedName(const QString& path, const QString& reason);

} // namespace norvo::editor
