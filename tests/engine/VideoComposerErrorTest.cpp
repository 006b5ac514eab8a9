/*
 * Checks that each VideoComposerError case builds its message from its payload, that the file
 * cases keep only the last part of a path, and that cancelled drops any text it is given.
 */
#include "engine/errors/VideoComposerError.h"

#include <gtest/gtest.h>

#include <string>

using norvo::engine::lastPathComponent;
using norvo::engine::VideoComposerError;
using Case = norvo::engine::VideoComposerErrorCase;

// Both errorDescription() and what() are compared with the same text, so the two must stay in
// step. A file case quotes only the name: the path ending in beach.mov yields just “beach.mov”
// between curly quotes.
TEST(VideoComposerError, MessagesReadExactly) {
    struct Row {
        VideoComposerError error;
        std::string expected;
    };
    const Row rows[] = {
        {VideoComposerError::missingFile("/Users/ann/Movies/Trip 2024/beach.mov"),
         "The source file \u201Cbeach.mov\u201D could not be found."},
        {VideoComposerError::unsupported("/tmp/music/song.m4a"),
         "\u201Csong.m4a\u201D does not contain supported video or audio."},
        {VideoComposerError::writer("Rendering failed"),
         "A still image could not be rendered: Rendering failed"},
        {VideoComposerError::exportFailed("Invalid render resolution."),
         "The video could not be exported: Invalid render resolution."},
        {VideoComposerError::cancelled(), "Export cancelled."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.error.errorDescription(), row.expected);
        EXPECT_STREQ(row.error.what(), row.expected.c_str());
    }
}

TEST(VideoComposerError, FileCasesCarryTheLastPathComponentOnly) {
    struct Row {
        std::string path;
        std::string name;
    };
    // A trailing slash is dropped before the name is taken, so "/home/ann/Folder/" gives "Folder".
    // Dots inside a name are kept whole, a bare name comes back unchanged, and a URL is split on
    // its slashes like a path.
    const Row rows[] = {
        {"/home/ann/clip.final.mp4", "clip.final.mp4"},
        {"clip.mp4", "clip.mp4"},
        {"/home/ann/Folder/", "Folder"},
        {"http://127.0.0.1:8080/x.mp4", "x.mp4"},
        {"/home/ann/No Extension", "No Extension"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lastPathComponent(row.path), row.name) << row.path;
        const auto missing = VideoComposerError::missingFile(row.path);
        EXPECT_EQ(missing.errorCase(), Case::missingFile);
        EXPECT_EQ(missing.payload(), row.name);
        // The directory never reaches the message, which the absence of "/home" shows.
        EXPECT_EQ(missing.errorDescription().find("/home"), std::string::npos);
        EXPECT_EQ(VideoComposerError::unsupported(row.path).payload(), row.name);
    }
}

TEST(VideoComposerError, MessageCasesKeepTheirTextAndCancelledCarriesNothing) {
    const auto writer = VideoComposerError::writer("bad/path/inside message");
    EXPECT_EQ(writer.errorCase(), Case::writer);
    EXPECT_EQ(writer.payload(), "bad/path/inside message");
    // Built directly from the constructor with text, cancelled still ends up with an empty
    // payload, so it equals the factory value.
    const auto cancelled = VideoComposerError(Case::cancelled, "ignored");
    EXPECT_EQ(cancelled.payload(), "");
    EXPECT_EQ(cancelled, VideoComposerError::cancelled());
    // The factory is named exportFailed while its enum case is spelled export_.
    EXPECT_EQ(VideoComposerError::exportFailed("x").errorCase(), Case::export_);
}
