#pragma once

#include <QStringList>

namespace norvo::editor {

// The file name extensions (without the dot, sorted) of every kind of sound
// file the system knows that is not a movie, for the open panels that ask
// for sound.
const QStringList& audioFileExtensions();

} // namespace norvo::editor
