#pragma once

#include <QByteArray>
#include <QImage>

namespace norvo::editor {

// A picture of the analysis (a thumbnail, a filmstrip frame): its PNG bytes
// and the image they show. The image is made once, where the picture is made,
// off the GUI thread, and every view shows that one image. Two pictures are
// equal when their bytes are.
class Picture {
public:
    Picture() = default;
    // Bytes from elsewhere, decoded here, on the calling thread; the image is
    // null when they are no readable picture. Not explicit: the bytes stand
    // for their picture.
    Picture(QByteArray png);
    Picture(QByteArray png, QImage image) : png_(std::move(png)), image_(std::move(image)) {}

    const QByteArray& png() const { return png_; }
    const QImage& image() const { return image_; }

    friend bool operator==(const Picture& a, const Picture& b) {
        return a.png_.isSharedWith(b.png_) || a.png_ == b.png_;
    }

private:
    QByteArray png_;
    QImage image_;
};

} // namespace norvo::editor
