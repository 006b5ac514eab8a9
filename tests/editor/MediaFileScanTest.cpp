// Which files of chosen or dropped items an import reads, and the file types
// the panels offer.

#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/commands/work/MediaImport.h"

#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fs = std::filesystem;

class MediaFileScan : public ::testing::Test {
protected:
    // tree/
    //   .hidden.mp4, .cache/inner.mp4   hidden
    //   b.mp4, a.mp4                    two clips
    //   linked -> ../elsewhere          a link to a folder of media
    //   notes.txt                       not media
    //   photos/pic.png                  a photo in a subfolder
    //   photos/pipe.mp4                 a named pipe
    //   sound/song.m4a, sound/take.wav  sound
    // top.txt, top.m4a, top.pipe        items given directly
    void SetUp() override {
        for (const char* name :
             {"tree/.hidden.mp4", "tree/.cache/inner.mp4", "tree/b.mp4", "tree/a.mp4", "tree/notes.txt",
              "tree/photos/pic.png", "tree/sound/song.m4a", "tree/sound/take.wav", "elsewhere/linked.mp4",
              "elsewhere/linked.mp3", "top.txt", "top.m4a"})
            touch(name);
        fs::create_directory_symlink("../elsewhere", folder / "tree/linked");
        ASSERT_EQ(mkfifo((folder / "tree/photos/pipe.mp4").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder / "top.pipe").c_str(), 0600), 0);
    }

    void touch(const std::string& name) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name).put('\n');
    }
    QString at(const std::string& name) const { return QString::fromStdString((folder / name).string()); }
    std::vector<QString> at(const std::vector<std::string>& names) const {
        std::vector<QString> paths;
        for (const std::string& name : names)
            paths.push_back(at(name));
        return paths;
    }

    norvo::testing::TemporaryFolder folder;
};

TEST_F(MediaFileScan, FoldersAreWalkedInNameOrderAndOtherItemsSortedByEachScanner) {
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::vector<std::string> media;
        std::vector<std::string> audio;
    };
    const std::vector<Case> cases = {
        {"a folder and the files beside it",
         {"tree", "top.txt", "top.m4a"},
         {"tree/a.mp4", "tree/b.mp4", "tree/photos/pic.png", "top.txt", "top.m4a"},
         {"tree/sound/song.m4a", "tree/sound/take.wav", "top.m4a"}},
        {"items keep their order, folders in place",
         {"top.m4a", "tree/photos", "top.txt"},
         {"top.m4a", "tree/photos/pic.png", "top.txt"},
         {"top.m4a"}},
        // A folder the user chose is walked even through a link; a pipe given
        // directly goes on to the probe, which refuses it.
        {"a linked folder given directly",
         {"tree/linked"},
         {"tree/linked/linked.mp4"},
         {"tree/linked/linked.mp3"}},
        {"a pipe and a missing file", {"top.pipe", "gone.mp4"}, {"top.pipe", "gone.mp4"}, {}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaImport::mediaFiles(at(c.items)), at(c.media)) << c.what;
        EXPECT_EQ(MediaImport::audioFiles(at(c.items)), at(c.audio)) << c.what;
    }
}

TEST_F(MediaFileScan, TypesComeFromTheNameOrTheContent) {
    // Without an extension the content decides.
    const fs::path png = folder / "picture";
    std::ofstream(png, std::ios::binary).write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    EXPECT_TRUE(MediaFileTypes::isMovieOrImage(QString::fromStdString(png.string())));
    EXPECT_FALSE(MediaFileTypes::isAudioOnly(QString::fromStdString(png.string())));

    struct Case {
        const char* name;
        bool media;
        bool audio;
    };
    const Case cases[] = {
        {"a.mp4", true, false}, {"a.mov", true, false},  {"a.mkv", true, false},  {"a.3gp", true, false},
        {"a.jpg", true, false}, {"a.heic", true, false}, {"a.m4a", false, true},  {"a.mp3", false, true},
        {"a.wav", false, true}, {"a.ogg", false, true},  {"a.txt", false, false}, {"a.json", false, false},
    };
    for (const Case& c : cases) {
        touch(c.name);
        EXPECT_EQ(MediaFileTypes::isMovieOrImage(at(c.name)), c.media) << c.name;
        EXPECT_EQ(MediaFileTypes::isAudioOnly(at(c.name)), c.audio) << c.name;
    }
}

TEST(MediaFilePanelTypes, OfferMoviesAndPicturesOrSoundOnly) {
    const QStringList& media = MediaFileTypes::movieAndImageExtensions();
    const QStringList& audio = MediaFileTypes::audioExtensions();
    for (const char* extension : {"mp4", "mov", "m4v", "mkv", "webm", "jpg", "jpeg", "png", "heic", "webp"}) {
        EXPECT_TRUE(media.contains(QLatin1String(extension))) << extension;
        EXPECT_FALSE(audio.contains(QLatin1String(extension))) << extension;
    }
    for (const char* extension : {"m4a", "mp3", "wav", "aac", "flac"}) {
        EXPECT_TRUE(audio.contains(QLatin1String(extension))) << extension;
        EXPECT_FALSE(media.contains(QLatin1String(extension))) << extension;
    }
    // An Ogg file may hold a movie or sound only: both panels offer it.
    EXPECT_TRUE(audio.contains(QStringLiteral("ogg")));
    EXPECT_FALSE(media.contains(QStringLiteral("txt")));
    EXPECT_FALSE(audio.contains(QStringLiteral("txt")));
}

} // namespace
} // namespace norvo::editor
