/*
 * Gathers the command-line arguments, the version when one is set, and a recovery file path when
 * the test variable exists.
 */
#include "editor/ports/AppModelServices.h"

#include "editor/files/RecoveryLocation.h"

#include <QCoreApplication>

namespace norvo::editor {

ApplicationInfo ApplicationInfo::current() {
    ApplicationInfo info;
    info.arguments = QCoreApplication::arguments();
    const QString version = QCoreApplication::applicationVersion();
    // An empty version leaves shortVersion at its default.
    if (!version.isEmpty()) info.shortVersion = version;
    if (qEnvironmentVariableIsSet(testRecoveryVariable))
        info.testRecoveryFile = qEnvironmentVariable(testRecoveryVariable);
    return info;
}

} // namespace norvo::editor
