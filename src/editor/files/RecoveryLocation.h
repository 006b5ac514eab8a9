#pragma once

#include <QString>

#include <optional>

namespace norvo::editor {

// The environment variable by which automated tests put the recovery file
// elsewhere.
inline constexpr const char* testRecoveryVariable = "NORVO_FRAMBLY_TEST_RECOVERY";

// `requested` (the test variable's value) when it may hold the recovery file:
// an absolute, clean path strictly inside `temporaryFolder`, without "." or
// ".." components, naming a project file (".norvoframbly"), and with no
// symbolic link at or below the temporary folder on the way. None otherwise,
// so that whoever starts the editor cannot make it replace or delete a file
// anywhere else.
std::optional<QString> acceptedTestRecoveryFile(const QString& requested, const QString& temporaryFolder);

} // namespace norvo::editor
