/*
 * Opens a source through the media layer and recasts its two opening failures as engine errors,
 * leaving every other exception, cancellation included, to pass through.
 */
#include "engine/errors/SourceFile.h"

#include "engine/errors/VideoComposerError.h"

namespace norvo::engine {

media::InputFormatPtr openSourceFile(const std::filesystem::path& file, const std::stop_token& stop) {
    try {
        return media::openMediaInput(file, stop);
    } catch (const media::MediaPathError& refused) {
        throw VideoComposerError::from(refused);
    } catch (const media::MediaLoadError&) {
        throw VideoComposerError::unsupported(file.string());
    }
}

} // namespace norvo::engine
