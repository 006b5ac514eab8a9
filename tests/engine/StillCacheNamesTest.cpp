/*
 * Tests the text keys and file names under which rendered still movies are cached. stillCacheKey
 * and overlayStillCacheKey join a version prefix, the path, the file's modification time and size
 * (FileFacts), the frame rate and the picture-affecting scene settings into one text, with
 * numberText formatting each number. cachedStillURL and cachedOverlayStillURL read the facts from
 * disk with fileFacts, take the SHA-256 hex digest of that key and put it under the cache folder
 * as a .mov name. The tests pin the exact key text, check which edits change a key and which leave
 * it alone, and tie each file name back to its key.
 */
#include "engine/stills/StillCacheNames.h"

#include "core/files/ProjectJson.h"
#include "media/files/Sha256.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;

// Fixed facts keep the keys reproducible; the half second checks that the time keeps its fraction
// ("1700000000.5") in the key.
const FileFacts knownFacts{1700000000.5, 123456};

// Many picture-affecting fields hold non-default values so each one visibly lands in the key;
// backgroundDim 0.00001 makes numberText use its exponent form "1e-05".
Scene photoScene() {
    Scene scene;
    scene.id = *Uuid::parse("11111111-2222-3333-4444-555555555555");
    scene.path = "/photos/beach.jpg";
    scene.kind = MediaKind::image;
    scene.imageDuration = 5;
    scene.fit = FitMode::fit;
    scene.rotation = 90;
    scene.flippedHorizontally = true;
    scene.cropX = 0.1;
    scene.cropWidth = 0.5;
    scene.adjustments.exposure = 0.25;
    scene.backgroundTreatment = BackgroundTreatment::blur;
    scene.backgroundDim = 0.00001;
    return scene;
}

// The whole key is compared, so any change to field order, number format or prefix fails here;
// imageDuration 5 appears as "1.0" because the key holds the length capped at one second.
TEST(StillCacheKey, SpellsEveryFieldInOrder) {
    EXPECT_EQ(stillCacheKey("/photos/beach.jpg", knownFacts, photoScene(), QSize(1080, 1920),
                            RGBAColor::black(), FrameRate::fps30),
              "short-still-v1|/photos/beach.jpg|1700000000.5|123456|30|1.0|fit|90|true|false|0.1|0.0|0.5|1.0|"
              "0.25|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|blur|0.5|1e-05|1080.0|1920.0|0.0|0.0|0.0|1.0");

    // A sub-second length is kept as it is ("0.3"), unknown facts appear as "0|0", and the
    // background colour's four components close the key ("0.2|0.4|1.0|0.5").
    Scene shortFill = photoScene();
    shortFill.imageDuration = 0.3;
    shortFill.fit = FitMode::fill;
    shortFill.backgroundTreatment = BackgroundTreatment::color;
    EXPECT_EQ(stillCacheKey("/p.png", FileFacts{}, shortFill, QSize(540, 960), RGBAColor{0.2, 0.4, 1, 0.5},
                            FrameRate::fps24),
              "short-still-v1|/p.png|0|0|24|0.3|fill|90|true|false|0.1|0.0|0.5|1.0|"
              "0.25|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|color|0.5|1e-05|540.0|960.0|0.2|0.4|1.0|0.5");
}

// Each case edits one input of the baseline and states whether the key must differ: edits to the
// picture, canvas, rate, file or a sub-second length do, while placement, opacity, keyframes,
// identity, motion, transition and lengths of one second or more do not, so one cached movie
// serves all of those.
TEST(StillCacheKey, ChangesWithWhatChangesThePictureOnly) {
    struct Case {
        const char* what;
        // The change gets all five inputs by reference, so a single signature covers edits to the
        // scene, canvas, colour, rate and file facts.
        std::function<void(Scene&, QSize&, RGBAColor&, FrameRate&, FileFacts&)> change;
        bool changesKey;
    };
    const Case cases[] = {
        {"background colour", [](Scene&, QSize&, RGBAColor& c, FrameRate&, FileFacts&) { c.green = 0.5; },
         true},
        {"blur", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.backgroundBlur = 0.7; }, true},
        {"dim", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.backgroundDim = 0.3; }, true},
        {"crop", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.cropY = 0.2; }, true},
        {"adjustment", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.adjustments.tint = 0.1; },
         true},
        {"rotation", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.rotation = 180; }, true},
        {"vertical flip",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.flippedVertically = true; }, true},
        {"fit", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.fit = FitMode::fill; }, true},
        {"treatment",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) {
             s.backgroundTreatment = BackgroundTreatment::color;
         },
         true},
        {"half-scale canvas",
         [](Scene&, QSize& c, RGBAColor&, FrameRate&, FileFacts&) { c = QSize(540, 960); }, true},
        {"frame rate", [](Scene&, QSize&, RGBAColor&, FrameRate& r, FileFacts&) { r = FrameRate::fps60; },
         true},
        {"file touched",
         [](Scene&, QSize&, RGBAColor&, FrameRate&, FileFacts& f) { f.modificationTime = 1700000001.0; },
         true},
        {"file size", [](Scene&, QSize&, RGBAColor&, FrameRate&, FileFacts& f) { f.size = 1; }, true},
        {"length under 1 s",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.imageDuration = 0.5; }, true},
        {"length above 1 s",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.imageDuration = 9; }, false},
        {"scale", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.scale = 2; }, false},
        {"offsets",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) {
             s.offsetX = 0.3;
             s.offsetY = -0.2;
         },
         false},
        {"opacity", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.opacity = 0.4; }, false},
        {"keyframes",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) {
             s.transformKeyframes.push_back(TransformKeyframe{});
         },
         false},
        {"identity", [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.id = Uuid::random(); },
         false},
        {"photo motion",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.photoMotion = PhotoMotion::zoomIn; },
         false},
        {"transition",
         [](Scene& s, QSize&, RGBAColor&, FrameRate&, FileFacts&) { s.transition = TransitionKind::wipe; },
         false},
    };
    // Each loop pass rebuilds every input from the baseline, so the edits of earlier cases never
    // pile up.
    const std::string base = stillCacheKey("/photos/beach.jpg", knownFacts, photoScene(), QSize(1080, 1920),
                                           RGBAColor::black(), FrameRate::fps30);
    for (const auto& c : cases) {
        Scene scene = photoScene();
        QSize canvas(1080, 1920);
        RGBAColor background = RGBAColor::black();
        FrameRate rate = FrameRate::fps30;
        FileFacts facts = knownFacts;
        c.change(scene, canvas, background, rate, facts);
        EXPECT_EQ(stillCacheKey("/photos/beach.jpg", facts, scene, canvas, background, rate) != base,
                  c.changesKey)
            << c.what;
    }
}

// The overlay key is the prefix, rate and facts followed by the scene as compact JSON with sorted
// keys. The scene is normalized first: its rotation, flip, crop, adjustments and path are kept,
// scale, opacity, offsets, id, fit and background fields show fixed values instead of the scene's,
// and the 4 s length shows as 1.0.
TEST(OverlayStillCacheKey, IsThePrefixThenTheNormalizedSceneAsSortedCompactJson) {
    Scene overlay = photoScene();
    overlay.scale = 0.5;
    overlay.opacity = 0.3;
    const std::string key =
        overlayStillCacheKey("/photos/logo.png", knownFacts, overlay, 4, FrameRate::fps25);
    EXPECT_EQ(
        key,
        "overlay-alpha-v1|25|1700000000.5|123456|"
        "{\"adjustments\":{\"contrast\":0.0,\"exposure\":0.25,\"highlights\":0.0,\"saturation\":0.0,"
        "\"shadows\":0.0,\"sharpness\":0.0,\"temperature\":0.0,\"tint\":0.0,\"vignette\":0.0},"
        "\"audioFadeIn\":0.0,\"audioFadeOut\":0.0,\"backgroundBlur\":0.5,\"backgroundDim\":0.15,"
        "\"backgroundTreatment\":\"color\",\"cropHeight\":1.0,\"cropPreset\":\"original\",\"cropWidth\":0.5,"
        "\"cropX\":0.1,\"cropY\":0.0,\"ducksMusic\":true,\"fit\":\"fill\",\"flippedHorizontally\":true,"
        "\"flippedVertically\":false,\"id\":\"00000000-0000-0000-0000-000000000000\",\"imageDuration\":1.0,"
        "\"kind\":\"image\",\"motionAmount\":0.15,\"muted\":false,\"offsetX\":0.0,\"offsetY\":0.0,"
        "\"opacity\":1.0,\"path\":\"/photos/logo.png\",\"photoMotion\":\"none\",\"playbackRate\":1.0,"
        "\"rotation\":90,\"scale\":1.0,\"sourceDuration\":0.0,\"transformKeyframes\":[],"
        "\"transition\":\"dissolve\",\"transitionDuration\":0.35,\"trimEnd\":0.0,\"trimStart\":0.0,"
        "\"volume\":1.0}");
    // Unknown facts are "0.0" and "0" here.
    EXPECT_TRUE(overlayStillCacheKey("/photos/logo.png", FileFacts{}, overlay, 4, FrameRate::fps25)
                    .starts_with("overlay-alpha-v1|25|0.0|0|{\"adjustments\":"));
}

// Overlays that differ only in placement, opacity, keyframes, fit, background, identity or sound
// get the same key and so share one movie; rotation, flip, crop, adjustments and a sub-second
// length each give a new one.
TEST(OverlayStillCacheKey, OverlaysShareAMovieWhateverTheirFraming) {
    struct Case {
        const char* what;
        std::function<void(Scene&, double&)> change;
        bool changesKey;
    };
    const Case cases[] = {
        {"rotation", [](Scene& s, double&) { s.rotation = 270; }, true},
        {"flip", [](Scene& s, double&) { s.flippedVertically = true; }, true},
        {"crop", [](Scene& s, double&) { s.cropHeight = 0.5; }, true},
        {"adjustment", [](Scene& s, double&) { s.adjustments.saturation = -1; }, true},
        {"duration under 1 s", [](Scene&, double& d) { d = 0.5; }, true},
        {"duration above 1 s", [](Scene&, double& d) { d = 12; }, false},
        {"scale and offsets",
         [](Scene& s, double&) {
             s.scale = 3;
             s.offsetX = 1;
             s.offsetY = -1;
         },
         false},
        {"opacity", [](Scene& s, double&) { s.opacity = 0.2; }, false},
        {"keyframes", [](Scene& s, double&) { s.transformKeyframes.push_back(TransformKeyframe{}); }, false},
        {"fit and background",
         [](Scene& s, double&) {
             s.fit = FitMode::fill;
             s.backgroundBlur = 1;
         },
         false},
        {"identity and sound",
         [](Scene& s, double&) {
             s.id = Uuid::random();
             s.volume = 0.2;
             s.muted = true;
         },
         false},
    };
    const std::string base = overlayStillCacheKey("/o.png", knownFacts, photoScene(), 4, FrameRate::fps30);
    for (const auto& c : cases) {
        Scene scene = photoScene();
        double duration = 4;
        c.change(scene, duration);
        EXPECT_EQ(overlayStillCacheKey("/o.png", knownFacts, scene, duration, FrameRate::fps30) != base,
                  c.changesKey)
            << c.what;
    }
}

// Whole numbers gain ".0", 1e-05 switches to exponent form while 0.0001 does not, 1/3 keeps
// sixteen digits, and NaN and infinity become lowercase words.
TEST(CacheKeyText, NumberText) {
    const std::pair<double, const char*> cases[] = {
        {1, "1.0"},
        {0.25, "0.25"},
        {1920, "1920.0"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {-0.5, "-0.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1700000000.5, "1700000000.5"},
        {std::nan(""), "nan"},
        {-INFINITY, "-inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), text);
}

TEST(CachedStillURL, NamesTheFileByTheDigestOfItsKeyWithTheFileFacts) {
    const testing::TemporaryFolder folder;
    const fs::path image = folder / "photo.png";
    // Five bytes, so fileFacts must report a size of 5.
    std::ofstream(image) << "12345";
    // The first entry sets the access time and the second the modification time, both to
    // 1700000000 s plus 500000000 ns, which fileFacts should read back as 1700000000.5.
    const timespec times[2] = {{1700000000, 500000000}, {1700000000, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, image.c_str(), times, 0), 0);

    const Scene scene = photoScene();
    const FileFacts facts = fileFacts(image);
    ASSERT_TRUE(facts.modificationTime && facts.size);
    EXPECT_EQ(*facts.modificationTime, 1700000000.5);
    EXPECT_EQ(*facts.size, 5);

    const fs::path still =
        cachedStillURL(image, scene, QSize(1080, 1920), RGBAColor::black(), FrameRate::fps30, "/cache");
    // The still's name is the digest of the key built from the facts read off disk, plus ".mov",
    // directly under the cache folder.
    EXPECT_EQ(still,
              fs::path("/cache") / (media::sha256Hex(stillCacheKey(image, facts, scene, QSize(1080, 1920),
                                                                   RGBAColor::black(), FrameRate::fps30)) +
                                    ".mov"));
    const fs::path overlay = cachedOverlayStillURL(image, scene, 2, FrameRate::fps30, "/cache");
    EXPECT_EQ(overlay, fs::path("/cache") /
                           ("overlay-" +
                            media::sha256Hex(overlayStillCacheKey(image, facts, scene, 2, FrameRate::fps30)) +
                            ".mov"));
    // The overlay's name is "overlay-" (8 characters), the 64 hex digits of a SHA-256 digest, and
    // ".mov" (4).
    EXPECT_EQ(overlay.filename().string().size(), 8u + 64u + 4u);

    // A file that cannot be examined keys with "0" for both facts.
    const fs::path missing = folder / "gone.png";
    // The missing file's name matches a key built with empty FileFacts, so a failed stat still
    // gives a usable name.
    EXPECT_EQ(
        cachedStillURL(missing, scene, QSize(1080, 1920), RGBAColor::black(), FrameRate::fps30, "/cache"),
        fs::path("/cache") / (media::sha256Hex(stillCacheKey(missing, FileFacts{}, scene, QSize(1080, 1920),
                                                             RGBAColor::black(), FrameRate::fps30)) +
                              ".mov"));
}

} // namespace
} // namespace norvo::engine
