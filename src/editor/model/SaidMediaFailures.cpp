#include "editor/model/SaidMediaFailures.h"

#include "editor/model/MediaFailure.h"
#include "media/files/StoredPaths.h"

#include <climits>

#include <sys/stat.h>

namespace norvo::editor {

namespace {

// The path with what lies behind it now: nothing, or one version of a file.
QString fileState(const QString& path) {
    // Each UTF-16 unit takes at least one byte: a path this long names no
    // file whatever its characters. It is always missing, and stands for
    // itself, shared rather than converted or copied.
    if (path.size() >= PATH_MAX) return path;
    const QByteArray native = path.toLocal8Bit();
    struct stat info {};
    if (!media::isNameablePath({native.constData(), static_cast<std::size_t>(native.size())}) ||
        ::stat(native.constData(), &info) != 0)
        return path + QStringLiteral("\n(missing)");
    return path + QStringLiteral("\n%1:%2:%3:%4.%5")
                      .arg(info.st_dev)
                      .arg(info.st_ino)
                      .arg(info.st_size)
                      .arg(info.st_mtim.tv_sec)
                      .arg(info.st_mtim.tv_nsec);
}

} // namespace

bool SaidMediaFailures::tellOnce(const MediaFailure& failure) {
    return told_.insert(fileState(failure.path)).second;
}

void SaidMediaFailures::noteMissing(const QString& path) {
    told_.insert(fileState(path));
}

void SaidMediaFailures::forget() {
    told_.clear();
}

} // namespace norvo::editor
