/*
 * Presents the project's scenes as a flat Qt list model. ids_ keeps the shown order and rows_ maps
 * each ID to its row. The project observer resets the model only when that ID sequence changes,
 * and otherwise refreshes every row. selected_ and missing_ remember the last shown sets, so a
 * selection or missing-media change refreshes only the rows whose membership changed. Thumbnail
 * changes use the cache's changed keys when it gives them. data() reads the live project on each
 * call. The drag payload is one scene ID per line under rowsMimeType, mapped back to current rows
 * on drop.
 */
#include "ui/sidebar/SceneListModel.h"

#include "editor/AppModel.h"
#include "ui/widgets/ChangedMembers.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/TimeText.h"

#include <QMimeData>

#include <algorithm>

namespace norvo::ui {

namespace {

// Produces the text used both in row identifiers and in the drag payload.
QString idText(const Uuid& id) {
    return QString::fromStdString(id.toString());
}

} // namespace

SceneListModel::SceneListModel(editor::AppModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
    model_.document().project.observe(this, [this] { followScenes(); });
    model_.selection().selectedSceneIDs.observe(this, [this] {
        followMarks(selected_, model_.selection().selectedSceneIDs(),
                    {isSelectedRole, Qt::AccessibleTextRole});
    });
    model_.missingMedia().missingSceneIDs.observe(
        this, [this] { followMarks(missing_, model_.missingMedia().missingSceneIDs(), {isMissingRole}); });
    model_.analysis().thumbnails.observe(this, [this] { followThumbnails(); });
    followScenes();
    // Seeded from the model, so the first later change reports only its difference.
    selected_ = model_.selection().selectedSceneIDs();
    missing_ = model_.missingMedia().missingSceneIDs();
}

// Rows are made anew when scenes come, go or change places; otherwise the
// rows stay and only what they show is redrawn.
void SceneListModel::followScenes() {
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    std::vector<Uuid> ids;
    ids.reserve(scenes.size());
    for (const Scene& scene : scenes)
        ids.push_back(scene.id);
    if (ids == ids_) {
        // Empty roles tell views that every role may have changed.
        rowsChanged({});
        return;
    }
    // A new, removed or reordered scene (A,B becoming A,C or B,A) resets the model, which drops
    // the views' selection.
    beginResetModel();
    ids_ = std::move(ids);
    rows_.clear();
    // rows_ is rebuilt as the inverse of ids_.
    for (std::size_t row = 0; row < ids_.size(); ++row)
        rows_.emplace(ids_[row], static_cast<int>(row));
    endResetModel();
}

// Only the rows of the thumbnails that came or changed, when the cache names
// them.
void SceneListModel::followThumbnails() {
    const QList<int> roles{thumbnailRole, Qt::DecorationRole};
    const std::vector<Uuid>* changed = model_.analysis().thumbnails.changedKeys();
    // A null list means the cache did not name its changes, so every row is refreshed.
    if (!changed) {
        rowsChanged(roles);
        return;
    }
    for (const Uuid& id : *changed)
        rowChanged(id, roles);
}

// The rows of the scenes that gained or lost a mark since `shown`, which
// becomes `now`.
void SceneListModel::followMarks(std::set<Uuid>& shown, const std::set<Uuid>& now, const QList<int>& roles) {
    // For the selection, AccessibleTextRole is refreshed too, because that text begins with
    // "Selected, " only for selected rows.
    for (const Uuid& id : takeChangedMembers(shown, now))
        rowChanged(id, roles);
}

void SceneListModel::rowsChanged(const QList<int>& roles) {
    // Skipped when there are no rows, since index(-1) would not be a valid end.
    if (ids_.empty()) return;
    emit dataChanged(index(0), index(static_cast<int>(ids_.size()) - 1), roles);
}

void SceneListModel::rowChanged(const Uuid& id, const QList<int>& roles) {
    const auto found = rows_.find(id);
    // IDs with no row are ignored.
    if (found == rows_.end()) return;
    emit dataChanged(index(found->second), index(found->second), roles);
}

int SceneListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant SceneListModel::data(const QModelIndex& index, int role) const {
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    // Bounds are checked against the live scenes rather than ids_, since data() reads the project
    // directly.
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= scenes.size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const Scene& scene = scenes[row];
    const bool isSelected = model_.selection().selectedSceneIDs().contains(scene.id);
    const bool isMissing = model_.missingMedia().missingSceneIDs().contains(scene.id);
    // Row numbers start at 1, so row 0 shows as "1".
    const QString number = QString::number(row + 1);
    switch (role) {
    case Qt::DisplayRole:
        return mediaFileName(scene.path);
    case Qt::AccessibleTextRole:
        // For example, "Selected, scene 3, " followed by the file name.
        return (isSelected ? QStringLiteral("Selected, ") : QString()) + QStringLiteral("scene ") + number +
               QStringLiteral(", ") + mediaFileName(scene.path);
    case Qt::ToolTipRole:
        return isMissing ? QVariant(QString::fromLatin1(missingHelp)) : QVariant();
    case identifierRole:
        // The identifier is "sidebar.scene." followed by the lower-cased ID text.
        return QStringLiteral("sidebar.scene.") + idText(scene.id).toLower();
    case sceneIDRole:
        return idText(scene.id);
    case detailRole:
        // For example, "2 · Photo · " followed by the duration as time text.
        return number + QStringLiteral(" \u00b7 ") +
               (scene.kind == MediaKind::image ? QStringLiteral("Photo") : QStringLiteral("Clip")) +
               QStringLiteral(" \u00b7 ") + timeText(scene.duration());
    case isSelectedRole:
        return isSelected;
    case isMissingRole:
        return isMissing;
    case isPhotoRole:
        return scene.kind == MediaKind::image;
    case thumbnailRole:
    case Qt::DecorationRole: {
        const auto& thumbnails = model_.analysis().thumbnails();
        const auto thumbnail = thumbnails.find(scene.id);
        // A scene with no cached thumbnail gets a null QImage.
        return thumbnail == thumbnails.end() ? QImage() : thumbnail->second.image();
    }
    default:
        return {};
    }
}

// Rows drag; drops land between rows, never on one.
Qt::ItemFlags SceneListModel::flags(const QModelIndex& index) const {
    // The invalid index is the root, so drops land only between rows.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList SceneListModel::mimeTypes() const {
    return {QString::fromLatin1(rowsMimeType)};
}

QMimeData* SceneListModel::mimeData(const QModelIndexList& indexes) const {
    QStringList ids;
    for (const QModelIndex& index : indexes)
        if (const std::optional<Uuid> id = sceneID(index.row())) ids << idText(*id);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(rowsMimeType), ids.join(u'\n').toUtf8());
    return data;
}

std::set<std::size_t> SceneListModel::draggedRows(const QMimeData& data) const {
    std::set<std::size_t> rows;
    const QString text = QString::fromUtf8(data.data(QString::fromLatin1(rowsMimeType)));
    // Empty lines, unparseable IDs and IDs no longer listed are all dropped. The set sorts the
    // rows and removes duplicates.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<Uuid> id = Uuid::parse(line.toStdString());
        if (!id) continue;
        if (const std::optional<int> found = row(*id)) rows.insert(static_cast<std::size_t>(*found));
    }
    return rows;
}

std::optional<Uuid> SceneListModel::sceneID(int row) const {
    // Negative or past-the-end rows, such as the -1 of an invalid index, give no ID.
    if (row < 0 || static_cast<std::size_t>(row) >= ids_.size()) return std::nullopt;
    return ids_[static_cast<std::size_t>(row)];
}

std::optional<int> SceneListModel::row(const Uuid& id) const {
    const auto found = rows_.find(id);
    if (found == rows_.end()) return std::nullopt;
    return found->second;
}

} // namespace norvo::ui
