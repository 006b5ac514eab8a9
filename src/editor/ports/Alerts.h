#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace norvo::editor {

struct AlertRequest {
    enum class Style { informational, warning, critical };

    QString message;
    QString informativeText;
    QStringList buttons;              // in order; the first is the default
    std::optional<QString> textField; // shows a one-line field holding this text
    Style style = Style::warning;
    // The answer Escape and closing the alert give: its cancel button, or
    // what loses nothing. None: only a button answers, unless the alert has
    // one button alone, which Escape presses.
    std::optional<int> escapeButton;
};

struct AlertResponse {
    int button = 0; // index into the request's buttons
    QString text;   // the field's text, when the request had a field
};

// Modal alerts and questions.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual AlertResponse run(const AlertRequest& request) = 0;
};

} // namespace norvo::editor
