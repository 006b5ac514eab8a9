#pragma once

#include "core/project/Scene.h"
#include "core/values/Uuid.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace norvo::editor {

class AppModel;

// Adding clips, photos and overlays, from the open panels, a drop on the
// window or the scene track, and files handed to the application.
//
// Each import runs as a job that keeps no handle: folders are walked and
// files probed off the GUI thread, one file at a time in their order, and the
// result is installed into the project that is open when the job ends. An
// import counts as loading from its start to its end; one asked for before
// New or Open brings nothing into the new project. While an export runs the
// commands do nothing (the panels still open).
class MediaImport {
public:
    explicit MediaImport(AppModel& model) : model_(model) {}

    // The "Add Clips and Photos" panel for movies and pictures, several at
    // once; the chosen files are added as scenes.
    void chooseMedia();
    // The same panel choosing one folder, whose movies and pictures are added.
    void chooseMediaFolder();

    // Adds the files, and the movies and pictures inside the folders, as new
    // scenes: in place of the scene `replacingSceneID` while it is on the
    // track (whose items then follow the first new scene), else at `index`
    // (limited to the track), else at the end. The first new scene is
    // selected; the status line names the files that could not be read.
    // Commits once and reads the scenes' filmstrips and waveforms.
    void addMedia(const std::vector<QString>& items, std::optional<int> index = std::nullopt,
                  std::optional<Uuid> replacingSceneID = std::nullopt);

    // The "Add Visual Overlay" panel for movies and pictures, several at once.
    void chooseOverlay();
    // Adds each readable movie or picture as an overlay starting at the
    // playhead (at the latest 0.1 s before the end) and lasting as long as
    // its media, at most to the end; selects the last. A file that cannot be
    // read sets the error message. Nothing happens on an empty timeline.
    void addOverlays(const std::vector<QString>& files);

    // Files and folders dropped on the window: their movies and pictures (and
    // every file given directly) are added as scenes, their sound files as
    // audio clips.
    void addDroppedFiles(const std::vector<QString>& items);

    // The files of `items` in their order, each folder replaced by what its
    // walk finds. A walk goes depth first through the entries in name order,
    // skipping names that start with "." and symbolic links, and keeps the
    // regular files of the wanted type. Called off the GUI thread.
    //
    // mediaFiles: movies and pictures in folders; every other item as given,
    // untested (the probe turns away what is not media).
    static std::vector<QString> mediaFiles(const std::vector<QString>& items);
    // audioFiles: sound that is not a movie, in folders and among the items.
    static std::vector<QString> audioFiles(const std::vector<QString>& items);

    // The status line after adding clips and photos: how many were added when
    // some were skipped, the first three skipped names, and a note on HDR;
    // none when there is nothing to say.
    static std::optional<QString> mediaImportStatus(int addedCount, const std::vector<QString>& skipped,
                                                    bool includesHDR);

    // As `addMedia`, for a request made while `generation` was the open
    // project's: nothing happens when New or Open came since.
    void addMediaRequestedIn(const Uuid& generation, const std::vector<QString>& items,
                             std::optional<int> index, std::optional<Uuid> replacingSceneID);

private:
    struct SceneImport;
    struct OverlayImport;
    struct DropSort;

    bool isCurrent(const Uuid& generation) const;
    void probeNextFile(std::shared_ptr<SceneImport> run);
    void finishSceneImport(std::shared_ptr<SceneImport> run);
    void installAddedScenes(const std::vector<Scene>& scenes, std::optional<int> index,
                            std::optional<Uuid> replacingSceneID);
    void probeNextOverlay(std::shared_ptr<OverlayImport> run);
    void finishOverlayImport(std::shared_ptr<OverlayImport> run);
    void passOnDrop(const DropSort& drop);

    AppModel& model_;
};

} // namespace norvo::editor
