#pragma once

#include <QString>

#include <exception>

namespace norvo::editor {

// The user-facing text of what a background step threw: the `what()` of a
// standard exception, else `fallback`.
inline QString failureText(const std::exception_ptr& error, const QString& fallback) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return fallback;
}

} // namespace norvo::editor
