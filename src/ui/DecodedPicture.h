#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace norvo::ui {

// The picture of encoded image data, decoded again only when the data change.
class DecodedPicture {
public:
    const QImage& from(const std::optional<QByteArray>& data);

private:
    std::optional<QByteArray> data_;
    QImage picture_;
};

} // namespace norvo::ui
