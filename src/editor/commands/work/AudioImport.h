#pragma once

#include "core/values/Uuid.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace norvo::editor {

class AppModel;

// Adding sound files as audio clips, from the "Add Audio" panel or a drop.
//
// An import reads each file's waveform off the GUI thread, one file at a time
// in their order, and adds the clips to the project that is open when it
// ends. It counts as loading meanwhile; one asked for before New or Open
// brings nothing into the new project.
class AudioImport {
public:
    explicit AudioImport(AppModel& model) : model_(model) {}

    // The "Add Audio" panel for sound files, several at once.
    void chooseAudio();

    // Adds each file with readable sound of at least 0.05 s as an audio clip
    // starting at the playhead, with its waveform; selects the last one and
    // commits once. The status line reports what was added and skipped.
    // Nothing happens while an export runs or without scenes.
    void addAudioFiles(const std::vector<QString>& files);

    // As `addAudioFiles`, for a request made while `generation` was the open
    // project's: nothing happens when New or Open came since.
    void addAudioFilesRequestedIn(const Uuid& generation, const std::vector<QString>& files);

    // The status line after adding audio files: how many were added and the
    // first two skipped names; none when nothing was added or skipped.
    static std::optional<QString> audioImportStatus(int addedCount, const std::vector<QString>& skipped);

private:
    struct Run;

    bool isCurrent(const Uuid& generation) const;
    void readNextFile(std::shared_ptr<Run> run);
    void finish(std::shared_ptr<Run> run);

    AppModel& model_;
};

} // namespace norvo::editor
