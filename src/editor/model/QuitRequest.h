#pragma once

// moc parses in C++17 mode and fails on <compare>, which QObject's headers can
// reach first; <cstddef> first keeps it out of the parse.
#include <cstddef>

#include <QObject>

namespace norvo::editor {

// The model's request for the application's ordinary quit, with the
// questions that quit asks (an export running, unsaved changes).
class QuitRequest final : public QObject {
    Q_OBJECT

signals:
    void requested();
};

} // namespace norvo::editor
