#pragma once

#include "editor/services/VoiceRecorder.h"

namespace norvo::app {

// Stand-ins for services whose real form is still being written, so that the
// application starts meanwhile. Each refuses its work with a message the
// editor shows; the real services replace them here.

// Refuses to record.
class StandInVoiceRecorder final : public editor::VoiceRecorder {
public:
    void start(Update onUpdate) override;
    std::optional<Recording> stop() override { return std::nullopt; }
    void cancel() override {}
};

} // namespace norvo::app
