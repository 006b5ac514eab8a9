/*
 * Checks how a proxy's cache key and file name are made. The key is text fields joined by "|"
 * (namespace, render scale, frame rate, export preset, canvas, the background's four components,
 * the file's modification time and size), followed by the key scene as sorted compact JSON. The
 * name is the SHA-256 hex of that key plus ".mp4", in the given folder. ProxyInputs bundles what
 * cachedProxyURL takes, so each case can copy the inputs and change one. The fixture writes a real
 * clip so the file facts come from the disk.
 */
#include "engine/proxies/ProxyCacheNames.h"

#include "core/files/ProjectJson.h"
#include "media/files/Sha256.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;

// What a proxy name is computed from.
struct ProxyInputs {
    Scene scene;
    FramblyProject project;
    ExportPreset preset = ExportPreset::smallFile;
    // The expected key text below starts from these defaults.
    std::string cacheNamespace = "preview-proxy-v3";
    double renderScale = 0.5;

    fs::path name(const fs::path& folder) const {
        return cachedProxyURL(scene, project, preset, cacheNamespace, renderScale, folder);
    }
};

class ProxyCacheNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Twelve bytes of content give the clip a real size and modification time for fileFacts.
        std::ofstream(clip_) << "twelve bytes";
        inputs_.scene.path = clip_.string();
        inputs_.scene.sourceDuration = 4;
        inputs_.scene.adjustments.exposure = 0.5;
    }

    testing::TemporaryFolder folder_;
    const fs::path clip_ = folder_ / "clip.mov";
    ProxyInputs inputs_;
};

TEST_F(ProxyCacheNamesTest, KeyTextFieldsThenTheKeySceneAsSortedCompactJson) {
    inputs_.project.background = {0.25, 0.5, 1, 1};
    const FileFacts facts{1700000000.5, 12};
    const std::string key = proxyCacheKey(inputs_.scene, inputs_.project, ExportPreset::smallFile,
                                          "preview-proxy-v3", 0.5, facts);
    // A default project gives 30 and portrait; whole numbers are written with one decimal, so 1
    // becomes 1.0.
    const std::string fields = "preview-proxy-v3|0.5|30|smallFile|portrait|0.25|0.5|1.0|1.0|1700000000.5|12|";
    ASSERT_EQ(key.substr(0, fields.size()), fields);
    EXPECT_EQ(key.substr(fields.size()), sortedCompactJson(proxyKeyScene(inputs_.scene)));

    // Empty FileFacts write a time of 0.0 and a size of 0, and a scale of 1 appears as 1.0.
    const std::string unknown = proxyCacheKey(inputs_.scene, inputs_.project, ExportPreset::social4K,
                                              "export-proxy-v2", 1, FileFacts{});
    EXPECT_TRUE(unknown.starts_with("export-proxy-v2|1.0|30|social4K|portrait|0.25|0.5|1.0|1.0|0.0|0|{"))
        << unknown;

    const fs::path name = inputs_.name("/cache");
    EXPECT_EQ(name.parent_path(), fs::path("/cache"));
    // The name uses the clip's actual facts from the disk, not the made-up ones above.
    EXPECT_EQ(name.filename().string(),
              media::sha256Hex(proxyCacheKey(inputs_.scene, inputs_.project, ExportPreset::smallFile,
                                             "preview-proxy-v3", 0.5, fileFacts(clip_))) +
                  ".mp4");
}

// What a scene shares a proxy over, and what gives it a new one.
TEST_F(ProxyCacheNamesTest, OnlyWhatChangesThePictureChangesTheName) {
    const struct {
        const char* change;
        std::function<void(ProxyInputs&)> apply;
        bool newName;
    } cases[] = {
        {"identifier", [](ProxyInputs& in) { in.scene.id = Uuid::random(); }, false},
        {"transition", [](ProxyInputs& in) { in.scene.transition = TransitionKind::pushLeft; }, false},
        {"transition duration", [](ProxyInputs& in) { in.scene.transitionDuration = 1.2; }, false},
        {"volume", [](ProxyInputs& in) { in.scene.volume = 0.3; }, false},
        {"muted", [](ProxyInputs& in) { in.scene.muted = true; }, false},
        {"music ducking", [](ProxyInputs& in) { in.scene.ducksMusic = false; }, false},
        {"audio fade in", [](ProxyInputs& in) { in.scene.audioFadeIn = 0.5; }, false},
        {"audio fade out", [](ProxyInputs& in) { in.scene.audioFadeOut = 0.5; }, false},
        {"scale", [](ProxyInputs& in) { in.scene.scale = 1.5; }, true},
        {"offset", [](ProxyInputs& in) { in.scene.offsetX = 0.2; }, true},
        {"opacity", [](ProxyInputs& in) { in.scene.opacity = 0.5; }, true},
        {"an adjustment", [](ProxyInputs& in) { in.scene.adjustments.saturation = 0.2; }, true},
        {"trim", [](ProxyInputs& in) { in.scene.trimStart = 1; }, true},
        {"playback rate", [](ProxyInputs& in) { in.scene.playbackRate = 2; }, true},
        {"background blur", [](ProxyInputs& in) { in.scene.backgroundBlur = 0.9; }, true},
        {"render scale", [](ProxyInputs& in) { in.renderScale = 1; }, true},
        {"preset", [](ProxyInputs& in) { in.preset = ExportPreset::highQuality; }, true},
        {"namespace", [](ProxyInputs& in) { in.cacheNamespace = "export-proxy-v2"; }, true},
        {"canvas", [](ProxyInputs& in) { in.project.canvas = CanvasPreset::square; }, true},
        {"background colour", [](ProxyInputs& in) { in.project.background.green = 0.1; }, true},
        {"frame rate", [](ProxyInputs& in) { in.project.frameRate = FrameRate::fps60; }, true},
        {"other media", [](ProxyInputs& in) { in.scene.path += ".other"; }, true},
    };
    const fs::path base = inputs_.name(folder_.path());
    for (const auto& c : cases) {
        // Each case starts from the unchanged inputs, so it shows the effect of its one change
        // alone.
        ProxyInputs changed = inputs_;
        c.apply(changed);
        EXPECT_EQ(changed.name(folder_.path()) != base, c.newName) << c.change;
    }
}

TEST_F(ProxyCacheNamesTest, ChangedMediaGivesANewName) {
    const fs::path before = inputs_.name(folder_.path());
    // An hour earlier with the same bytes: a touch alone gives a new name.
    fs::last_write_time(clip_, fs::last_write_time(clip_) - std::chrono::hours(1));
    const fs::path touched = inputs_.name(folder_.path());
    EXPECT_NE(touched, before);
    // Four more bytes change the size, which gives yet another name.
    std::ofstream(clip_, std::ios::app) << "more";
    EXPECT_NE(inputs_.name(folder_.path()), touched);
}

} // namespace
} // namespace norvo::engine
