#pragma once

#include "core/values/Uuid.h"

#include <QAbstractListModel>
#include <QImage>

#include <map>
#include <optional>
#include <set>
#include <vector>

class QMimeData;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The project's scenes as rows of a list, in timeline order, with what a row
// shows: the file name, the detail line, the marks and the thumbnail. It reads
// the editor model and follows it; it changes nothing. Dragged rows carry the
// identifiers of their scenes.
class SceneListModel final : public QAbstractListModel {
public:
    enum Role {
        // "sidebar.scene." and the scene's identifier in lower case.
        identifierRole = Qt::UserRole + 1,
        sceneIDRole, // QString, as the identifier is written
        detailRole,  // "3 · Clip · 0:12"
        isSelectedRole,
        isMissingRole,
        isPhotoRole,
        thumbnailRole, // QImage; null while there is no readable thumbnail
    };

    // The type of dragged rows.
    static constexpr const char* rowsMimeType = "application/x-com.norvo.video-frambly.scene-rows";
    static constexpr const char* missingHelp = "Media file is missing";

    explicit SceneListModel(editor::AppModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The list makes the move itself, through the editor's command.
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override {
        return false;
    }

    std::optional<Uuid> sceneID(int row) const;
    std::optional<int> row(const Uuid& id) const;
    // The present rows of the scenes named in dragged data, in row order;
    // scenes that are gone meanwhile are left out.
    std::set<std::size_t> draggedRows(const QMimeData& data) const;

private:
    void followScenes();
    void followThumbnails();
    void followMarks(std::set<Uuid>& shown, const std::set<Uuid>& now, const QList<int>& roles);
    void rowsChanged(const QList<int>& roles);
    void rowChanged(const Uuid& id, const QList<int>& roles);

    editor::AppModel& model_;
    std::vector<Uuid> ids_;
    std::map<Uuid, int> rows_;
    // The selected and the missing scenes as the rows show them.
    std::set<Uuid> selected_;
    std::set<Uuid> missing_;
};

} // namespace norvo::ui
