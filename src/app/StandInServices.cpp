#include "app/StandInServices.h"

#include <stdexcept>

namespace norvo::app {

namespace {
[[noreturn]] void refuseEngineWork() {
    throw std::runtime_error("Media cannot be read or rendered in this build yet.");
}
} // namespace

engine::MediaInspection StandInCompositionEngine::inspect(const QString&, std::stop_token) {
    refuseEngineWork();
}

FramblyProject StandInCompositionEngine::preparedProject(const FramblyProject&, const QString&,
                                                         const std::optional<QString>&, ExportPreset, double,
                                                         const std::string&, std::stop_token) {
    refuseEngineWork();
}

std::shared_ptr<const engine::BuiltVideo> StandInCompositionEngine::build(const FramblyProject&,
                                                                          const QString&,
                                                                          const std::optional<QString>&,
                                                                          double, std::stop_token) {
    refuseEngineWork();
}

void StandInCompositionEngine::exportMovie(const engine::BuiltVideo&, const QString&,
                                           const std::function<void(double)>&, std::stop_token) {
    refuseEngineWork();
}

void StandInVoiceRecorder::start(Update) {
    throw std::runtime_error("Voice-over recording is not available in this build yet.");
}

} // namespace norvo::app
