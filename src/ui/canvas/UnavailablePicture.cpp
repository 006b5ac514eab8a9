#include "ui/canvas/UnavailablePicture.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "media/files/StoredPaths.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemColors.h"

#include <QPainter>

namespace norvo::ui {

namespace {

constexpr int signSize = 42;
constexpr qreal margin = 16;

// The scene under the playhead: of two that overlap there, the later one.
const Scene* sceneAtPlayhead(const editor::AppModel& model) {
    const std::vector<Scene>& scenes = model.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const double playhead = model.playback().playhead();
    for (std::size_t i = placements.size(); i-- > 0;)
        if (placements[i].start - 1e-6 <= playhead && playhead <= placements[i].end() + 1e-6 &&
            i < scenes.size())
            return &scenes[i];
    return nullptr;
}

} // namespace

std::optional<QString> unavailablePictureText(const editor::AppModel& model) {
    const std::optional<QString>& unreadable = model.playback().unreadableFile();
    const auto& missing = model.missingMedia().missingSceneIDs();
    if (!unreadable && missing.empty()) return std::nullopt;
    const Scene* scene = sceneAtPlayhead(model);
    // The player stopped at the playhead; without an item the build failed
    // on the file, which only the scenes that use it cannot show. A file that
    // was read names a path the system can name: another is not converted to
    // be compared.
    if (unreadable &&
        (model.player().hasCurrentItem() || (scene != nullptr && media::isNameablePath(scene->path) &&
                                             QString::fromStdString(scene->path) == *unreadable)))
        return QStringLiteral("\u201C%1\u201D could not be read")
            .arg(mediaFileName(unreadable->toStdString()));
    if (scene != nullptr && missing.contains(scene->id)) return QStringLiteral("Media file is missing");
    return std::nullopt;
}

void drawUnavailablePicture(QPainter& painter, const QRectF& picture, const QString& text) {
    painter.save();
    painter.fillRect(picture, Qt::black);
    const QPixmap sign =
        Icons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(signSize, signSize),
                      systemOrange(), painter.device()->devicePixelRatioF());
    const QFontMetricsF metrics(painter.font());
    const QRectF textBox = picture.adjusted(margin, 0, -margin, 0);
    const QRectF textRect = metrics.boundingRect(textBox, Qt::AlignHCenter | Qt::TextWordWrap, text);
    const qreal height = signSize + margin / 2 + textRect.height();
    const qreal top = picture.center().y() - height / 2;
    painter.drawPixmap(QPointF(picture.center().x() - signSize / 2.0, top), sign);
    painter.setPen(systemOrange());
    painter.drawText(QRectF(textBox.left(), top + signSize + margin / 2, textBox.width(), textRect.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace norvo::ui
