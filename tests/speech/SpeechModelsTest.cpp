/*
 * Tests how installed speech models are found and matched to locales: first under the default
 * model root, then in a temporary root of hand-made model folders, then through the transcriber's
 * language list and its on-device answer. Each table of cases runs through modelFor, which turns
 * speechModelForLocale's optional result into the matched model's locale id, or an empty string
 * when nothing matches, so one string comparison covers both outcomes.
 */
#include "SpeechFixtures.h"

#include "speech/SpeechModels.h"

#include <gtest/gtest.h>

#include <fstream>

namespace norvo::testing {
namespace {

using speech::installedSpeechModels;
using speech::speechModelForLocale;

struct LocaleCase {
    const char* locale;
    const char* model; // "" for none
};

std::string modelFor(const std::vector<speech::SpeechModel>& models, const char* locale) {
    const auto model = speechModelForLocale(models, locale);
    return model ? model->localeId : "";
}

TEST(SpeechModels, EnglishAndTheCLocaleUseTheUsEnglishModelAndOtherLanguagesNone) {
    const auto models = installedSpeechModels(speech::defaultSpeechModelRoot);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].localeId, "en-US");
    // The expectations show that an underscore or a hyphen, an encoding suffix and a region all
    // match English, that any English region without a model of its own falls back to en-US, and
    // that C, C.UTF-8 and POSIX count as English.
    const std::vector<LocaleCase> cases{
        {"en-US", "en-US"},    {"en_US.UTF-8", "en-US"}, {"en_GB", "en-US"}, {"en", "en-US"}, {"C", "en-US"},
        {"C.UTF-8", "en-US"},  {"POSIX", "en-US"},       {"de_DE", ""},      {"de", ""},      {"fr-FR", ""},
        {"pt_BR.UTF-8@x", ""},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(modelFor(models, c.locale), c.model) << c.locale;
}

TEST(SpeechModels, ALocaleWithAModelOfItsOwnUsesItAndIncompleteModelsAreNotInstalled) {
    TemporaryFolder root;
    // Lays out one model folder: a subfolder of the same name holding mdef, and a .lm.bin file
    // beside it. Only a complete model also gets its cmudict dictionary, so de-de lacks it and
    // must not be listed.
    const auto model = [&](const std::string& name, bool complete) {
        std::filesystem::create_directories(root / name / name);
        std::ofstream(root / name / name / "mdef") << "";
        std::ofstream(root / name / (name + ".lm.bin")) << "";
        if (complete) std::ofstream(root / name / ("cmudict-" + name + ".dict")) << "";
    };
    model("en-us", true);
    model("en-gb", true);
    model("de-de", false);
    const auto models = installedSpeechModels(root.path());
    // The folders have lower-case names, yet the ids come back as en-GB and en-US in sorted order,
    // with the incomplete de-de left out.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].localeId, "en-GB");
    EXPECT_EQ(models[1].localeId, "en-US");
    // en-AU has no model of its own, so it falls back to en-US rather than to en-GB.
    const std::vector<LocaleCase> cases{{"en_GB.UTF-8", "en-GB"}, {"en-AU", "en-US"}, {"de_DE", ""}};
    for (const LocaleCase& c : cases)
        EXPECT_EQ(modelFor(models, c.locale), c.model) << c.locale;
    // A root that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(installedSpeechModels(root / "nothing").empty());
}

TEST(SpeechModels, TheTranscriberOffersTheInstalledLanguagesAndAnswersForTheUsersLocale) {
    RealTranscriber transcriber;
    EXPECT_EQ(transcriber.transcriber->languageChoices(),
              (std::vector<editor::SpeechLanguage>{{"en-US", "English (United States)"}}));
    struct Case {
        const char* currentLocale;
        const char* language;
        bool supported;
    };
    const std::vector<Case> cases{
        {"C", "", true},           {"en_GB", "", true},      {"de_DE", "", false},
        {"de_DE", "fr-FR", false}, {"de_DE", "en-US", true},
    };
    for (const Case& c : cases) {
        // An empty language means the current locale decides. So de_DE alone is unsupported, while
        // an explicit en-US is supported whatever the locale is.
        transcriber.currentLocale = c.currentLocale;
        EXPECT_EQ(transcriber.transcriber->supportsOnDeviceRecognition(c.language), c.supported)
            << c.currentLocale << " / \"" << c.language << "\"";
    }
}

} // namespace
} // namespace norvo::testing
