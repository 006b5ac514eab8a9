#pragma once

#include <QString>
#include <QStringList>

namespace norvo::app {

// The command line split into the options the editor reads and the files
// handed over (by the file manager or a second launch). After "--"
// everything is a file, whatever its name; before it, what starts with "-"
// is an option. Files are made absolute against `workingDirectory`.
struct LaunchArguments {
    QStringList modelArguments; // the program name, then the options
    QStringList files;

    static LaunchArguments parse(const QStringList& arguments, const QString& workingDirectory);
};

} // namespace norvo::app
