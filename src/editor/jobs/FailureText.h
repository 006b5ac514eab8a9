#pragma once

#include <exception>
#include <string>

namespace norvo::editor {

// What the user reads about a job's failure: the message of the exception it
// threw, or `fallback` for one that carries none.
inline std::string failureText(const std::exception_ptr& error, const std::string& fallback) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
    }
    return fallback;
}

} // namespace norvo::editor
