#include "updater/SelfUpdater.h"

namespace norvo::updater::SelfUpdater {

UpdateError updateError(NorvoSelfUpdaterError error) {
    using From = NorvoSelfUpdaterError;
    switch (error) {
    case From::download:
        return UpdateError::download;
    case From::checksum:
        return UpdateError::checksum;
    case From::unpack:
        return UpdateError::unpack;
    case From::notFound:
        return UpdateError::notFound;
    case From::badSignature:
        return UpdateError::badSignature;
    case From::wrongApp:
        return UpdateError::wrongApp;
    case From::readOnlyLocation:
        break;
    }
    return UpdateError::readOnlyLocation;
}

const char* UpdateFailure::what() const noexcept {
    // The installer's text for the case of the same name.
    for (int value = 0;; ++value) {
        const auto installer = static_cast<NorvoSelfUpdaterError>(value);
        if (updateError(installer) == error_ || installer == NorvoSelfUpdaterError::readOnlyLocation)
            return errorDescription(installer).data();
    }
}

void install(const UpdateInfo& entry, const std::optional<std::filesystem::path>& reopening,
             const InstallSettings& settings) {
    const auto address = entry.downloadURL();
    if (!address) throw UpdateFailure(UpdateError::download);
    try {
        NorvoSelfUpdater::install(entry.version, *address, entry.sha256, settings, temporaryName, reopening);
    } catch (const NorvoSelfUpdaterFailure& failure) {
        throw UpdateFailure(updateError(failure.error()));
    }
}

} // namespace norvo::updater::SelfUpdater
