/*
 * Voice-over recording always throws at start, with a message for the user.
 */
#include "app/StandInServices.h"

#include <stdexcept>

namespace norvo::app {

void StandInVoiceRecorder::start(Update) {
    throw std::runtime_error("Voice-over recording is not available in this build yet.");
}

} // namespace norvo::app
