#pragma once

namespace norvo::editor {

// A composition built by the engine, ready to play or export. The editor only
// hands it from the engine to the player or the movie writer.
class BuiltVideo {
public:
    virtual ~BuiltVideo() = default;
};

} // namespace norvo::editor
