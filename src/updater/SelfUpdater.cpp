/*
 * Adapts NorvoSelfUpdater::install to the editor: the download address, version and checksum come
 * from an UpdateInfo, and errors cross between the installer's enum and UpdateError through one
 * table read in both directions.
 */
#include "updater/SelfUpdater.h"

namespace norvo::updater::SelfUpdater {

namespace {

struct Pair {
    NorvoSelfUpdaterError installer;
    UpdateError editor;
};

// One row per case; a value found in no row maps to download in either direction.
constexpr Pair pairs[] = {
    {NorvoSelfUpdaterError::download, UpdateError::download},
    {NorvoSelfUpdaterError::checksum, UpdateError::checksum},
    {NorvoSelfUpdaterError::unpack, UpdateError::unpack},
    {NorvoSelfUpdaterError::notFound, UpdateError::notFound},
    {NorvoSelfUpdaterError::badSignature, UpdateError::badSignature},
    {NorvoSelfUpdaterError::wrongApp, UpdateError::wrongApp},
    {NorvoSelfUpdaterError::readOnlyLocation, UpdateError::readOnlyLocation},
    {NorvoSelfUpdaterError::wrongVersion, UpdateError::wrongVersion},
};

} // namespace

UpdateError updateError(NorvoSelfUpdaterError error) {
    for (const Pair& pair : pairs)
        if (pair.installer == error) return pair.editor;
    return UpdateError::download;
}

NorvoSelfUpdaterError installerError(UpdateError error) {
    for (const Pair& pair : pairs)
        if (pair.editor == error) return pair.installer;
    return NorvoSelfUpdaterError::download;
}

// Borrows the installer's descriptions, so both failure types show the same text for a case.
const char* UpdateFailure::what() const noexcept {
    return errorDescription(installerError(error_)).data();
}

StartedSwap install(const UpdateInfo& entry, const std::optional<std::filesystem::path>& reopening,
                    const InstallSettings& settings, std::stop_token stop) {
    const auto address = entry.downloadURL();
    if (!address) throw UpdateFailure(UpdateError::download);
    try {
        // temporaryName is the prefix for the install's work folder and script names.
        return NorvoSelfUpdater::install(entry.version, *address, entry.sha256, settings, temporaryName,
                                         reopening, std::move(stop));
    } catch (const NorvoSelfUpdaterFailure& failure) {
        // Only the installer's own failure type is translated here.
        throw UpdateFailure(updateError(failure.error()));
    }
}

} // namespace norvo::updater::SelfUpdater
