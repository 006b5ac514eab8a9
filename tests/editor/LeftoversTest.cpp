/*
 * Checks what starting the editor removes from earlier runs: staging files beside export
 * destinations, scratch folders in the temporary folder, and the notes that unfinished exports
 * keep. The first test forks two runs that each begin an export and build a preview, kills one and
 * leaves the other going, then makes a model on the same folders and lets its background jobs
 * finish. Comparing sets of directory entries before and after shows that the killed run's files
 * go, the running run's stay, and unrelated movies stay. The second test writes notes by hand and
 * calls removeAbandoned directly, checking that a note removes only the staging file of its own
 * export.
 */
#include "PreviewBuilds.h"

#include "editor/commands/rules/ExportFiles.h"
#include "editor/files/UnfinishedExport.h"
#include "media/files/ScratchFolder.h"
#include "support/ForkedRun.h"
#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace norvo::editor {
namespace {

namespace fs = std::filesystem;
using test::runJobs;

// Errors end the loop instead of throwing, so a missing or unreadable folder gives an empty set
// rather than failing the test.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename().string());
    return names;
}

// Set difference name by name; removed names not in the set are ignored.
std::set<std::string> without(std::set<std::string> names, const std::set<std::string>& removed) {
    for (const std::string& name : removed)
        names.erase(name);
    return names;
}

fs::path localPath(const QString& path) {
    return fs::path(path.toStdString());
}

// Another run of the editor with an export under way and a preview built:
// the staging file beside the destination (with some movie in it), the
// export's scratch folder and the preview's folder.
std::unique_ptr<norvo::testing::ForkedRun> exportingRun(const AppFolders& folders,
                                                        const fs::path& destination) {
    // Worked out before the child's lambda and captured by value, so the lambda needs nothing from
    // the caller's frame.
    const fs::path temporary = localPath(folders.temporaryFolder());
    const fs::path notes = localPath(folders.cacheFolder()) / UnfinishedExport::folderName;
    return std::make_unique<norvo::testing::ForkedRun>([=] {
        auto files = std::make_shared<ExportFiles>(destination, Uuid::random(), temporary, notes);
        // Puts bytes in the staging file so it exists with content, as a real export in progress
        // would have.
        std::ofstream(files->staging(), std::ios::binary) << "the first frames";
        auto preview = std::make_shared<media::ScratchFolder>(temporary, Preview::scratchFolderPrefix);
        std::ofstream(preview->path() / "still.mov") << "x";
        // Both holders go back in one shared pair, so they are not destroyed when the lambda
        // returns.
        return std::make_shared<
            std::pair<std::shared_ptr<ExportFiles>, std::shared_ptr<media::ScratchFolder>>>(
            std::move(files), std::move(preview));
    });
}

TEST(Leftovers, AStartRemovesWhatAKilledRunLeftAndKeepsWhatARunningCopyUses) {
    norvo::testing::TemporaryFolder movies;
    testing::TestEnvironment first;
    const fs::path temporary = localPath(first.folders->temporaryFolder());
    const fs::path notes = localPath(first.folders->cacheFolder()) / UnfinishedExport::folderName;
    fs::create_directories(temporary);

    // The killed run's entries are recorded here so that the running run's entries can be found
    // afterwards by difference.
    std::unique_ptr<norvo::testing::ForkedRun> killed = exportingRun(*first.folders, movies / "Killed.mp4");
    killed->kill();
    const std::set<std::string> killedTemporary = entries(temporary);
    const std::set<std::string> killedMovies = entries(movies.path());
    const std::set<std::string> killedNotes = entries(notes);
    // Two temporary folders, one staging file and one note: without these, the later checks could
    // pass with nothing to remove.
    ASSERT_EQ(killedTemporary.size(), 2u) << "an export and a preview folder";
    ASSERT_EQ(killedMovies.size(), 1u) << "a staging file";
    ASSERT_EQ(killedNotes.size(), 1u);

    const std::unique_ptr<norvo::testing::ForkedRun> running =
        exportingRun(*first.folders, movies / "Running.mp4");
    // What the second run added, found by taking away the names the killed run left.
    const std::set<std::string> runningTemporary = without(entries(temporary), killedTemporary);
    const std::set<std::string> runningMovies = without(entries(movies.path()), killedMovies);
    ASSERT_EQ(runningTemporary.size(), 2u);
    ASSERT_EQ(runningMovies.size(), 1u);
    // A finished movie and a file named like a staging file that no note names; startup must leave
    // both.
    std::ofstream(movies / "Finished.mp4") << "a movie";
    std::ofstream(movies / ".Killed-not-ours.partial.mp4") << "someone else's";

    // Making the model starts the startup cleanup, and runJobs lets it run to the end.
    const std::unique_ptr<AppModel> model = first.makeModel();
    runJobs(first);

    // Only the running run's export and preview folders remain in the temporary folder.
    EXPECT_EQ(entries(temporary), runningTemporary);
    std::set<std::string> expectedMovies = runningMovies;
    expectedMovies.insert({"Finished.mp4", ".Killed-not-ours.partial.mp4"});
    EXPECT_EQ(entries(movies.path()), expectedMovies);
    EXPECT_EQ(entries(notes).size(), 1u) << "the running export's note stays";

    // Once the other copy has ended too, the next start removes its files.
    running->kill();
    // A fresh environment on the same folders, so the second start looks at what the first one
    // left.
    testing::TestEnvironment next;
    next.folders = first.folders;
    const std::unique_ptr<AppModel> nextModel = next.makeModel();
    runJobs(next);
    EXPECT_TRUE(entries(temporary).empty());
    EXPECT_EQ(entries(movies.path()),
              (std::set<std::string>{"Finished.mp4", ".Killed-not-ours.partial.mp4"}));
    EXPECT_TRUE(entries(notes).empty());
}

// Each case shows that a note's contents are not enough to remove a file. The names must point at
// a staging file of the export the note is named after.
TEST(Leftovers, ANoteIsOnlyTrustedForAStagingFileOfItsOwnExport) {
    norvo::testing::TemporaryFolder folder;
    const fs::path notes = folder / "notes";
    fs::create_directories(notes);
    std::ofstream(folder / "precious.mp4") << "x";
    const Uuid id = Uuid::random();
    const std::string stagingName = ".Trip-" + id.toString() + ".partial.mp4";
    // The staging-named entry is a link to precious.mp4, so following it would reach a file that
    // is no staging file.
    fs::create_symlink(folder / "precious.mp4", folder / stagingName);
    const Uuid other = Uuid::random();
    const fs::path otherStaging = folder / (".Trip-" + other.toString() + ".partial.mp4");
    std::ofstream(otherStaging) << "x";
    const struct {
        const char* label;
        std::string note;
        std::string names;
        bool noteGoes;
    } cases[] = {
        {"an ordinary file", id.toString(), (folder / "precious.mp4").string(), true},
        {"a link with the staging name", id.toString(), (folder / stagingName).string(), true},
        {"another export's staging file", id.toString(), otherStaging.string(), true},
        {"a note not named by an ID", "notes.txt", otherStaging.string(), false},
    };
    // Each case writes one note and runs removeAbandoned. All three files must survive, and only
    // the note itself may go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(notes / c.note) << c.names;
        UnfinishedExport::removeAbandoned(notes);
        EXPECT_TRUE(fs::exists(folder / "precious.mp4"));
        EXPECT_TRUE(fs::is_symlink(folder / stagingName));
        EXPECT_TRUE(fs::exists(otherStaging));
        // A note named by an ID is removed even when it names nothing it may remove. A note whose
        // name is not an ID is left.
        EXPECT_EQ(fs::exists(notes / c.note), !c.noteGoes);
        // Removed so that the next case starts with an empty notes folder.
        fs::remove(notes / c.note);
    }

    // A note named by the other export's ID that names that export's own staging file: the only
    // pairing that removes a staging file.
    std::ofstream(notes / other.toString()) << otherStaging.string();
    UnfinishedExport::removeAbandoned(notes);
    EXPECT_FALSE(fs::exists(otherStaging)) << "the note's own staging file";
    EXPECT_TRUE(entries(notes).empty());
}

} // namespace
} // namespace norvo::editor
