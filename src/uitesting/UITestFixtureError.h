#pragma once

#include <exception>
#include <string>

namespace norvo::uitesting {

// The cases of the UI-test fixture's own error, in declaration order.
enum class UITestFixtureErrorCase { previewNotPlayable = 1 };

// Why the UI-test fixture could not finish, with the text the user sees.
class UITestFixtureError : public std::exception {
public:
    using Case = UITestFixtureErrorCase;
    static constexpr const char* domain = "NorvoVideoFrambly.UITests";

    explicit UITestFixtureError(Case errorCase);

    Case errorCase() const { return case_; }
    int code() const { return static_cast<int>(case_); }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    Case case_;
    std::string description_;
};

} // namespace norvo::uitesting
