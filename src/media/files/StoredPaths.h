#pragma once

#include <string>
#include <string_view>

namespace norvo::media {

// What can be told of a stored media path from its bytes alone, without
// asking the system and without copying it, whatever its length: a project
// file may hold a path of any length.

// Whether the system can name a file by `path` at all: shorter than PATH_MAX
// bytes, no component longer than NAME_MAX bytes and no NUL byte. A path
// that cannot name a file names no file: it is missing media. Too long a path
// is told by its size alone.
bool isNameablePath(std::string_view path);

// The last component of `path`, found from its end: "beach.mov" of
// "/media/beach.mov", "" of "/media/".
std::string_view storedFileName(std::string_view path);

// The name a stored path's file is shown by: `storedFileName`, unless that is
// longer than any file's name can be; then its head and its tail around an
// ellipsis, NAME_MAX bytes in all and cut between characters. Showing it costs
// no more than showing a real file's name.
std::string shownFileName(std::string_view path);

} // namespace norvo::media
