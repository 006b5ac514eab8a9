#pragma once

namespace norvo::editor {

class AppModel;

// Holding the picture of a video scene for a while: the frame at the playhead
// becomes a photo scene of its own.
class FreezeFrames {
public:
    // Seconds the still lasts.
    static constexpr double stillDuration = 2;
    // A playhead this close to a scene's start or end puts the still after
    // the scene rather than into it.
    static constexpr double edgeSlack = 0.05;

    explicit FreezeFrames(AppModel& model) : model_(model) {}

    // Writes the selected video scene's frame at the playhead (a playhead
    // outside the scene counts as its nearer end) as a picture in the
    // background, then adds it as a still framed like the frame: into the
    // middle of the scene, whose rest and the items following it move later
    // by the still's length, or, near the scene's ends, right after the
    // scene. The still is selected; one undo step. Nothing happens while
    // media work or an export runs. A picture that cannot be made sets the
    // error message and adds nothing; a still whose scene was removed or
    // changed meanwhile, or whose project New or Open replaced, is dropped.
    void freezeFrameAtPlayhead();

private:
    struct Run;

    void finish(Run& run);

    AppModel& model_;
};

} // namespace norvo::editor
