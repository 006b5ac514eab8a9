// The status lines that report an import.

#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/MediaImport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace norvo::editor {
namespace {

// Turns UTF-8 literals into the QString list the status functions take.
std::vector<QString> names(std::initializer_list<const char*> list) {
    std::vector<QString> result;
    for (const char* name : list)
        result.push_back(QString::fromUtf8(name));
    return result;
}

const char* const hdr = "HDR clips are converted to standard dynamic range for reliable social playback.";

// From the cases: up to three skipped names are listed, and the rest are counted as "and N more".
// The added count appears only when something was skipped. The advice sentence appears only when
// nothing was added, and the HDR note goes last. With no skips and no HDR there is no line at all,
// even when items were added.
TEST(MediaImportStatus, NamesTheFirstThreeSkippedFilesAndNotesHDR) {
    struct Case {
        int added;
        std::vector<QString> skipped;
        bool hdr;
        std::optional<QString> line;
    };
    const std::vector<Case> cases = {
        {3, {}, false, std::nullopt},
        {2, {}, true, QString::fromUtf8(hdr)},
        {1, names({"a.txt"}), false, QStringLiteral("Added 1 media item. Could not add a.txt.")},
        {0, names({"a", "b", "c", "d", "e"}), false,
         QStringLiteral("Could not add a, b, c and 2 more. Try videos or images that the system can read.")},
        {4, names({"a", "b"}), true,
         QStringLiteral("Added 4 media items. Could not add a, b. ") + QString::fromUtf8(hdr)},
        // Three names are all named; a fourth is counted.
        {0, names({"a", "b", "c"}), false,
         QStringLiteral("Could not add a, b, c. Try videos or images that the system can read.")},
        {2, names({"a", "b", "c", "d"}), false,
         QStringLiteral("Added 2 media items. Could not add a, b, c and 1 more.")},
        // Names are taken as they are, markers and all.
        {0, names({"%1 %2.mov"}), false,
         QStringLiteral("Could not add %1 %2.mov. Try videos or images that the system can read.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaImport::mediaImportStatus(c.added, c.skipped, c.hdr), c.line) << c.added;
}

// Unlike media, any added clip is reported, with "clip" for one. Only two names are listed before
// counting the rest. There is no line only when nothing was added and nothing was skipped.
TEST(AudioImportStatus, NamesTheFirstTwoSkippedFiles) {
    struct Case {
        int added;
        std::vector<QString> skipped;
        std::optional<QString> line;
    };
    const std::vector<Case> cases = {
        {0, {}, std::nullopt},
        {1, {}, QStringLiteral("Added 1 audio clip.")},
        {3, {}, QStringLiteral("Added 3 audio clips.")},
        {2, names({"x.wav"}), QStringLiteral("Added 2 audio clips. Could not add x.wav.")},
        {1, names({"a", "b", "c"}), QStringLiteral("Added 1 audio clip. Could not add a, b and 1 more.")},
        {0, names({"a", "b", "c", "d"}),
         QStringLiteral("Could not add a, b and 2 more. Try another system-readable audio file.")},
        {0, names({"a", "b"}), QStringLiteral("Could not add a, b. Try another system-readable audio file.")},
        {1, names({"%1.wav", "%2.wav"}), QStringLiteral("Added 1 audio clip. Could not add %1.wav, %2.wav.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioImport::audioImportStatus(c.added, c.skipped), c.line) << c.added;
}

} // namespace
} // namespace norvo::editor
