// What a stored media path tells from its bytes alone: whether the system can
// name a file by it, and the name its file is shown by.

#include "media/files/StoredPaths.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace norvo::media {
namespace {

TEST(StoredPaths, APathIsNameableWithinTheSystemsLimits) {
    std::string longest = "/";
    while (longest.size() + 7 < PATH_MAX)
        longest += "folder/";
    longest.resize(PATH_MAX - 1, 'x');
    const struct {
        const char* what;
        std::string path;
        bool nameable;
    } cases[] = {
        {"an ordinary path", "/media/beach.mov", true},
        {"a relative one", "beach.mov", true},
        {"PATH_MAX - 1 bytes", longest, true},
        {"PATH_MAX bytes", longest + "x", false},
        {"a name of NAME_MAX bytes", "/media/" + std::string(NAME_MAX, 'n'), true},
        {"a name of NAME_MAX + 1 bytes", "/media/" + std::string(NAME_MAX + 1, 'n') + "/a.mov", false},
        {"a NUL byte", std::string("/media/a.mov\0/b.mov", 19), false},
        {"100 MB", std::string(100'000'000, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNameablePath(c.path), c.nameable) << c.what;
}

// A name longer than any file's is shown by its head and tail, at most
// NAME_MAX bytes in all and cut between characters; others as they are.
TEST(StoredPaths, ANameNoFileCanHaveIsShownShortened) {
    EXPECT_EQ(storedFileName("/media/beach.mov"), "beach.mov");
    EXPECT_EQ(storedFileName("/media/"), "");
    EXPECT_EQ(shownFileName("/" + std::string(NAME_MAX, 'n')), std::string(NAME_MAX, 'n'));

    // One byte ahead of the two-byte characters, so that the head's cut falls
    // inside one.
    std::string name = "x";
    while (name.size() < 100'000'000)
        name += "\u00e9t\u00e9-";
    const std::string shown = shownFileName("/media/" + name + "clip.mov");
    EXPECT_LE(shown.size(), static_cast<std::size_t>(NAME_MAX));
    EXPECT_EQ(shown.rfind("x\u00e9t\u00e9-", 0), 0u) << "the head";
    EXPECT_EQ(shown.substr(shown.size() - 8), "clip.mov") << "the tail";
    EXPECT_NE(shown.find("\u2026"), std::string::npos);
    // Cut between characters: the bytes decode as UTF-8 and encode back.
    EXPECT_EQ(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())).toStdString(), shown);
}

} // namespace
} // namespace norvo::media
