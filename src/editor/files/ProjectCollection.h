#pragma once

#include "core/project/FramblyProject.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace norvo::editor {

// The name a collection takes when the project has none of its own.
inline constexpr const char* fallbackCollectionName = "Norvo Video Frambly Project";

// `name` made fit to name one file or folder: "/", NUL and control
// characters become "-", leading dots and spaces go, and it is cut to at most
// 200 bytes (never inside a character). A name left empty, "." or ".." becomes
// `fallbackCollectionName`.
std::string safeFileName(const std::string& name);

// The name of a project's collection: its own name, made safe, or
// `fallbackCollectionName` for a project still "Untitled".
std::string collectionName(const std::string& projectName);

// The folder that collecting into `chosenFolder` fills: the collection's
// name followed by " Media".
QString collectionFolder(const QString& chosenFolder, const std::string& collectionName);

// Copies each media file of `project` once into the folder "Media" of
// `collectionFolder` (made with its missing folders), numbering copies whose
// name is taken ("clip 2.mov"), and writes there the project file
// `collectionName` + ".norvoframbly" with every media path pointing to its
// copy. The files are visited scenes first, then overlays, audio clips and
// the music. Returns the copies, in the order they were made. The first
// failure ends the work: the copies made so far stay and no project file is
// written. Throws FileCopyError (also when the folders cannot be made),
// ProjectFileError or JsonCodingError.
std::vector<std::filesystem::path> collect(const FramblyProject& project, const QString& collectionFolder,
                                           const std::string& collectionName);

} // namespace norvo::editor
