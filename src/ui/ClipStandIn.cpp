#include "ui/ClipStandIn.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

namespace {

constexpr double ringWidth = 3;
constexpr double fillingInset = 8;
constexpr double stripInset = 7;
constexpr double stripHeight = 24;
constexpr double stripDrop = 13;
constexpr double topRowHeight = 24;

QRectF waveformArea(const ClipLook& look, const QRectF& clip) {
    if (look.waveformPlace == ClipLook::WaveformPlace::filling)
        return clip.adjusted(fillingInset, 0, -fillingInset, 0);
    const double middle = clip.center().y() + stripDrop;
    return {clip.left() + stripInset, middle - stripHeight / 2, clip.width() - 2 * stripInset, stripHeight};
}

} // namespace

ClipStandIn::ClipStandIn(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClipStandIn::setLook(ClipLook look) {
    look_ = std::move(look);
    update();
}

void ClipStandIn::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = rect();
    QPainterPath body;
    body.addRoundedRect(clip, look_.cornerRadius, look_.cornerRadius);
    painter.fillPath(body, look_.fill);

    if (!look_.picture.isNull() && look_.pictureOpacity > 0) {
        painter.save();
        painter.setClipPath(body);
        painter.setOpacity(look_.pictureOpacity);
        const QSize filled = look_.picture.size().scaled(rect().size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), filled);
        target.moveCenter(rect().center());
        painter.drawImage(target, look_.picture);
        painter.restore();
    }

    WaveformDrawing::paint(painter, waveformArea(look_, clip), look_.waveform, Qt::white, event->rect());

    if (!look_.label.isEmpty()) {
        const QRectF area =
            look_.labelAtTop ? QRectF(clip.left(), clip.top(), clip.width(), topRowHeight) : clip;
        const QRectF text = area.adjusted(look_.labelInset, 0, -look_.labelInset, 0);
        if (text.width() > 0) {
            const QString shown =
                fontMetrics().elidedText(look_.label, Qt::ElideRight, static_cast<int>(text.width()));
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            // A faint shadow keeps white text legible over the white waveform.
            painter.setPen(QColor(0, 0, 0, 110));
            painter.drawText(text.translated(0, 1), flags, shown);
            painter.setPen(Qt::white);
            painter.drawText(text, flags, shown);
        }
    }

    if (look_.ring) {
        const double half = ringWidth / 2;
        QPainterPath ring;
        ring.addRoundedRect(clip.adjusted(half, half, -half, -half), look_.cornerRadius - half,
                            look_.cornerRadius - half);
        painter.setPen(QPen(*look_.ring, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}

QString mediaFileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString mediaBaseName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).completeBaseName();
}

const QImage& DecodedPicture::from(const std::optional<QByteArray>& data) {
    if (data != data_) {
        data_ = data;
        picture_ = data ? QImage::fromData(*data) : QImage();
    }
    return picture_;
}

} // namespace norvo::ui
