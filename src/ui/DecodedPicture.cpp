/*
 * Caches the last decoded image keyed by the whole encoded bytes: nullopt or undecodable data both
 * give a null image.
 */
#include "ui/DecodedPicture.h"

namespace norvo::ui {

const QImage& DecodedPicture::from(const std::optional<QByteArray>& data) {
    if (data != data_) {
        data_ = data;
        picture_ = data ? QImage::fromData(*data) : QImage();
    }
    return picture_;
}

} // namespace norvo::ui
