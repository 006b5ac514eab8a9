/*
 * Sorts the arguments in one pass. The first is always kept as the program name. Later ones
 * starting with "-" are options until the first "--", which is itself dropped. The rest become
 * absolute paths.
 */
#include "app/LaunchArguments.h"

#include <QDir>

namespace norvo::app {

LaunchArguments LaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory) {
    LaunchArguments parsed;
    const QDir base(workingDirectory);
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0) {
            parsed.modelArguments.push_back(argument);
        } else if (!onlyFiles && argument == QLatin1String("--")) {
            onlyFiles = true;
        } else if (!onlyFiles && argument.startsWith(QLatin1Char('-'))) {
            parsed.modelArguments.push_back(argument);
        } else if (!argument.isEmpty()) {
            // With working directory /home/u/clips, "../a.mov" becomes /home/u/a.mov; empty
            // arguments are skipped.
            parsed.files.push_back(QDir::cleanPath(base.absoluteFilePath(argument)));
        }
    }
    return parsed;
}

} // namespace norvo::app
