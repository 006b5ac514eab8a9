#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace norvo::editor {

struct MediaFailure;

// The media failures the user has been told of, so that each is told once: a
// failure comes again only when what fails changes, that is another file, or
// the same file once it was relinked (another path) or replaced on disk
// (another file behind the path).
class SaidMediaFailures {
public:
    // True the first time `failure` is met for its file as the file is now;
    // it counts as told from then on.
    bool tellOnce(const MediaFailure& failure);
    // Counts the file at `path` as told missing, when it was said otherwise
    // (as on opening a project).
    void noteMissing(std::string_view path);
    // Forgets everything told, for another project.
    void forget();

private:
    // Each file as told: its UTF-8 path and what was behind it then.
    std::set<std::string, std::less<>> told_;
};

} // namespace norvo::editor
