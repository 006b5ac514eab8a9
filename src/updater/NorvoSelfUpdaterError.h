#pragma once

#include <exception>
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
    readOnlyLocation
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

} // namespace norvo::updater
