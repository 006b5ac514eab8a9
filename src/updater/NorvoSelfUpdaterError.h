#pragma once

#include <exception>
#include <stdexcept>
#include <string_view>

namespace norvo::updater {

// Why the installer refused an update, in this order.
enum class NorvoSelfUpdaterError {
    download,
    checksum,
    unpack,
    notFound,
    badSignature,
    wrongApp,
    readOnlyLocation,
    wrongVersion
};

// The text the user reads for `error`.
std::string_view errorDescription(NorvoSelfUpdaterError error);

// Thrown by the installer's steps; carries one case.
class NorvoSelfUpdaterFailure : public std::exception {
public:
    explicit NorvoSelfUpdaterFailure(NorvoSelfUpdaterError error) : error_(error) {}
    NorvoSelfUpdaterError error() const { return error_; }
    const char* what() const noexcept override { return errorDescription(error_).data(); }

private:
    NorvoSelfUpdaterError error_;
};

// Thrown by a step that saw its install's stop requested; the install has
// then removed everything it made.
class InstallStopped : public std::runtime_error {
public:
    InstallStopped() : std::runtime_error("The update was stopped.") {}
};

} // namespace norvo::updater
