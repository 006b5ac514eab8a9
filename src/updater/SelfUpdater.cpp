#include "updater/SelfUpdater.h"

namespace norvo::updater::SelfUpdater {

namespace {

NorvoSelfUpdaterError installerError(UpdateError error) {
    using From = NorvoSelfUpdaterError;
    switch (error) {
    case UpdateError::download:
        return From::download;
    case UpdateError::checksum:
        return From::checksum;
    case UpdateError::unpack:
        return From::unpack;
    case UpdateError::notFound:
        return From::notFound;
    case UpdateError::badSignature:
        return From::badSignature;
    case UpdateError::wrongApp:
        return From::wrongApp;
    case UpdateError::readOnlyLocation:
        break;
    }
    return From::readOnlyLocation;
}

} // namespace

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
    return errorDescription(installerError(error_)).data();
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
