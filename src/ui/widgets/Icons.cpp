#include "ui/widgets/Icons.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// The set is compiled into the ui library; naming its initialiser keeps the
// linker from dropping it from the static library.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace norvo::ui::Icons {

namespace {

QString resourcePath(const QString& name) {
    static const bool initialised = (initIconResources(), true);
    (void)initialised;
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// Names are words joined by dots ("music.note"): nothing that could reach
// outside the set's folder.
bool isIconName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'.') || name.endsWith(u'.') || name.contains(QStringLiteral("..")))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    });
}

} // namespace

bool has(const QString& name) {
    return isIconName(name) && QFile::exists(resourcePath(name));
}

QPixmap pixmap(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio) {
    if (size.isEmpty() || !(devicePixelRatio > 0)) return {};
    // Views draw the same few icons over and over (a clip's marks, every
    // transition control): each is rendered once and kept.
    const QString key = QStringLiteral("norvo.icon/%1/%2x%3/%4/%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap kept;
    if (QPixmapCache::find(key, &kept)) return kept;
    if (!has(name)) return {};
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return {};
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QPixmap picture(pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // The drawing's coverage, in the one colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    painter.end();
    picture.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, picture);
    return picture;
}

QIcon icon(const QString& name, QSize size, const QColor& color) {
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = pixmap(name, size, color, ratio);
        if (!picture.isNull()) result.addPixmap(picture);
    }
    return result;
}

} // namespace norvo::ui::Icons
