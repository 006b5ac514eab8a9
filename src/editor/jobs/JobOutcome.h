#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace norvo::editor {

// What a background step produced: its value, or the exception it threw.
template <class T> class JobOutcome {
public:
    static JobOutcome success(T value) {
        JobOutcome outcome;
        outcome.value_.emplace(std::move(value));
        return outcome;
    }
    static JobOutcome failure(std::exception_ptr error) {
        JobOutcome outcome;
        outcome.error_ = std::move(error);
        return outcome;
    }

    bool succeeded() const { return value_.has_value(); }
    std::exception_ptr error() const { return error_; }
    // The value; rethrows the failure.
    T& value() {
        if (!value_) std::rethrow_exception(error_);
        return *value_;
    }

private:
    JobOutcome() = default;
    std::optional<T> value_;
    std::exception_ptr error_;
};

// The value of a step that produces nothing.
struct Done {};

} // namespace norvo::editor
