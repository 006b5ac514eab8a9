/*
 * Tests how the stored user settings map onto the model: defaults from an empty store, how stored
 * text is parsed for preview quality and the three flags, how saved text styles are decoded from
 * JSON bytes, and what the model writes back. Each case uses a fresh TestEnvironment, so its
 * settings file starts empty. The helpers write raw INI text under the general section and read
 * the file back after syncing pending writes.
 */
#include "support/editor/TestEnvironment.h"

#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"

#include <QFile>

#include <gtest/gtest.h>

namespace norvo::editor {
namespace {

using testing::TestEnvironment;

// The text of the settings file, after pending writes.
QByteArray settingsText(TestEnvironment& environment) {
    // Syncing first flushes writes the model queued; a file that cannot be opened reads as empty.
    environment.settings->sync();
    QFile file(environment.settingsFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Replaces the settings file with `lines` under the general section.
void writeSettings(TestEnvironment& environment, const QByteArray& lines) {
    QFile file(environment.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Keys under [General] are top-level keys for QSettings, and truncation drops any earlier
    // content.
    file.write("[General]\n" + lines);
    file.close();
    // Syncing makes the store reload the text just written.
    environment.settings->sync();
}

TEST(AppModelSettings, AnEmptyStoreGivesTheDefaultsAndGainsNoKeys) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    environment.settle();
    EXPECT_EQ(model->preview().previewQuality(), PreviewQuality::half);
    EXPECT_TRUE(model->settings().snappingEnabled());
    EXPECT_FALSE(model->settings().isLoopPlayback());
    EXPECT_FALSE(model->settings().showsSafeArea());
    EXPECT_TRUE(model->settings().savedTextStyles().empty());
    // Creating the model and settling must not write the defaults, so the file stays empty.
    EXPECT_TRUE(settingsText(environment).isEmpty());
}

// Only the exact lowercase text full gives full quality; other casing, quoted text, empty text and
// the byte-array form all fall back to half.
TEST(AppModelSettings, OnlyTheExactTextFullGivesFullPreviewQuality) {
    const std::vector<std::pair<QByteArray, PreviewQuality>> cases = {
        {"full", PreviewQuality::full},      {"half", PreviewQuality::half},
        {"Full", PreviewQuality::half},      {"FULL", PreviewQuality::half},
        {"\" full\"", PreviewQuality::half}, {"", PreviewQuality::half},
        {"true", PreviewQuality::half},      {"@ByteArray(full)", PreviewQuality::half},
    };
    for (const auto& [stored, expected] : cases) {
        TestEnvironment environment;
        writeSettings(environment, "norvo.video-frambly.previewQuality=" + stored + "\n");
        EXPECT_EQ(environment.makeModel()->preview().previewQuality(), expected) << stored.toStdString();
    }
}

// Only the exact text false turns snapping off; other casing, 0, no, empty text and the byte-array
// form keep the default of true.
TEST(AppModelSettings, SnappingIsTrueUnlessFalseIsStoredAsABool) {
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {"true", true}, {"false", false}, {"False", true}, {"FALSE", true},
        {"0", true},    {"no", true},     {"", true},      {"@ByteArray(false)", true},
    };
    for (const auto& [stored, expected] : cases) {
        TestEnvironment environment;
        writeSettings(environment, "norvo.video-frambly.snapping=" + stored + "\n");
        EXPECT_EQ(environment.makeModel()->settings().snappingEnabled(), expected) << stored.toStdString();
    }
}

TEST(AppModelSettings, LoopAndSafeAreaReadTheirStoredBools) {
    TestEnvironment environment;
    writeSettings(environment, "norvo.video-frambly.loopPlayback=true\nnorvo.video-frambly.safeArea=true\n");
    const auto model = environment.makeModel();
    EXPECT_TRUE(model->settings().isLoopPlayback());
    EXPECT_TRUE(model->settings().showsSafeArea());

    TestEnvironment other;
    // Only the exact text true turns a flag on, so yes reads as false for the safe area.
    writeSettings(other, "norvo.video-frambly.loopPlayback=false\nnorvo.video-frambly.safeArea=yes\n");
    const auto second = other.makeModel();
    EXPECT_FALSE(second->settings().isLoopPlayback());
    EXPECT_FALSE(second->settings().showsSafeArea());
}

// Encodes the styles as a compact JSON array of objects with id, name and template keys, the
// layout the model is expected to read.
QByteArray styleBytes(const std::vector<SavedTextStyle>& styles) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& style : styles)
        array.push_back(
            {{"id", style.id.toString()}, {"name", style.name}, {"template", toJson(style.template_)}});
    return QByteArray::fromStdString(writeJson(array, JsonLayout::compact));
}

TEST(AppModelSettings, SavedTextStylesAreReadInStoredOrder) {
    TextOverlay title;
    title.text = "Title";
    title.fontSize = 84;
    TextOverlay caption;
    caption.text = "Caption";
    caption.isCaption = true;
    const std::vector<SavedTextStyle> styles = {{Uuid::random(), "Big", title},
                                                {Uuid::random(), "Small", caption}};

    TestEnvironment environment;
    // Styles are stored as bytes, not as text.
    environment.settings->setBytes(UserSettings::textStylesKey, styleBytes(styles));
    EXPECT_EQ(environment.makeModel()->settings().savedTextStyles(), styles);
}

// Any decoding failure gives no styles at all, even when another entry in the array is valid, and
// the stored bytes and the file text stay as they were.
TEST(AppModelSettings, UndecodableStylesGiveNoStylesAndStayStoredUntouched) {
    TextOverlay block;
    nlohmann::json good = {{"id", Uuid::random().toString()}, {"name", "Good"}, {"template", toJson(block)}};
    nlohmann::json withoutName = good;
    withoutName.erase("name");
    nlohmann::json badIdentifier = good;
    badIdentifier["id"] = "not an identifier";
    nlohmann::json badTemplate = good;
    badTemplate["template"] = "text";
    const std::vector<QByteArray> cases = {
        "not json",
        "{\"id\":1}",
        "[1, 2]",
        "[" + QByteArray::fromStdString(good.dump()) + ", " + QByteArray::fromStdString(withoutName.dump()) +
            "]",
        "[" + QByteArray::fromStdString(badIdentifier.dump()) + "]",
        "[" + QByteArray::fromStdString(badTemplate.dump()) + "]",
        "[",
    };
    for (const QByteArray& bytes : cases) {
        TestEnvironment environment;
        environment.settings->setBytes(UserSettings::textStylesKey, bytes);
        // The text is captured before the model exists, so the later comparison shows the model
        // rewrote nothing.
        const QByteArray before = settingsText(environment);
        const auto model = environment.makeModel();
        environment.settle();
        EXPECT_TRUE(model->settings().savedTextStyles().empty()) << bytes.toStdString();
        EXPECT_EQ(environment.settings->bytes(UserSettings::textStylesKey), bytes);
        EXPECT_EQ(settingsText(environment), before);
    }
}

// The INI text [] is read back as a string rather than bytes, so no styles are loaded and the
// stored string stays.
TEST(AppModelSettings, StylesStoredAsTextAreNotRead) {
    TestEnvironment environment;
    writeSettings(environment, "norvo.video-frambly.textStyles=[]\n");
    EXPECT_TRUE(environment.makeModel()->settings().savedTextStyles().empty());
    EXPECT_EQ(environment.settings->string(UserSettings::textStylesKey), QStringLiteral("[]"));
}

TEST(AppModelSettings, PreviewQualityIsWrittenOnlyWhenItChanges) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    // Setting the value it already has writes no key.
    model->preview().previewQuality.set(PreviewQuality::half);
    EXPECT_FALSE(settingsText(environment).contains("previewQuality"));

    model->preview().previewQuality.set(PreviewQuality::full);
    EXPECT_TRUE(settingsText(environment).contains("norvo.video-frambly.previewQuality=full\n"));
    model->preview().previewQuality.set(PreviewQuality::half);
    EXPECT_TRUE(settingsText(environment).contains("norvo.video-frambly.previewQuality=half\n"));
}

// Each flag assignment writes the flag, even one that repeats the current value, and the written
// file restores all three in a new environment.
TEST(AppModelSettings, TheThreeFlagsAreWrittenAsBoolsOnEveryAssignment) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    model->settings().snappingEnabled.set(true); // the value it already has
    model->settings().isLoopPlayback.set(false);
    model->settings().showsSafeArea.set(true);
    const QByteArray text = settingsText(environment);
    EXPECT_TRUE(text.contains("norvo.video-frambly.snapping=true\n"));
    EXPECT_TRUE(text.contains("norvo.video-frambly.loopPlayback=false\n"));
    EXPECT_TRUE(text.contains("norvo.video-frambly.safeArea=true\n"));

    // edit flips the value, and the change is written too.
    model->settings().snappingEnabled.edit([](bool& value) { value = !value; });
    EXPECT_TRUE(settingsText(environment).contains("norvo.video-frambly.snapping=false\n"));

    // What was written is read back by the next start.
    TestEnvironment next;
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(next.settingsFile());
    QFile::copy(environment.settingsFile(), next.settingsFile());
    next.settings->sync();
    const auto restarted = next.makeModel();
    EXPECT_FALSE(restarted->settings().snappingEnabled());
    EXPECT_FALSE(restarted->settings().isLoopPlayback());
    EXPECT_TRUE(restarted->settings().showsSafeArea());
}

} // namespace
} // namespace norvo::editor
