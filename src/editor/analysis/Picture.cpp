/*
 * Decodes the picture's bytes into its image once, when constructed.
 */
#include "editor/analysis/Picture.h"

namespace norvo::editor {

// Decodes png_, not the moved-from argument; this works because png_ is declared before image_, so
// it is initialised first.
Picture::Picture(QByteArray png) : png_(std::move(png)), image_(QImage::fromData(png_)) {}

} // namespace norvo::editor
