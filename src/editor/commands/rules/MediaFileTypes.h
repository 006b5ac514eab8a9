#pragma once

#include <QString>
#include <QStringList>

namespace norvo::editor {

// What kind of media a file holds, as the system's type database tells it (by
// name, and by content where the name leaves it open; give only regular
// files, whose content may be read). A type counts as a kind when its name or
// one of the types it derives from is of it: movies are "video/…", pictures
// "image/…", sound "audio/…".
namespace MediaFileTypes {

// A movie or a picture: what can become a scene or an overlay.
bool isMovieOrImage(const QString& path);
// Sound that is not a movie: what can become an audio clip.
bool isAudioOnly(const QString& path);

// File name extensions (without the dot, sorted) of movies and pictures, and
// of sound that is not a movie, for the open panels.
const QStringList& movieAndImageExtensions();
// Only movies, and only pictures: the choices of the panels that replace a
// clip or a photo.
const QStringList& movieExtensions();
const QStringList& imageExtensions();
const QStringList& audioExtensions();

} // namespace MediaFileTypes

} // namespace norvo::editor
