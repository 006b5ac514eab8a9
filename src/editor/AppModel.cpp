/*
 * Builds the editor model from its services: the required ones are checked first, then each
 * concern model is constructed on the shared job runner and the given services, and the launch
 * jobs start only once every field has its value.
 */
#include "editor/AppModel.h"

#include "editor/MakerPages.h"

#include <stdexcept>

namespace norvo::editor {

namespace {

// Every service the model cannot run without must be there.
AppModelServices checked(AppModelServices services) {
    // Only these are required; the speech recognizer, the update service, the font panel and the
    // UI-test fixture are passed on as given and may be absent.
    if (!services.mainExecutor || !services.backgroundExecutor || !services.ownThreadExecutor ||
        !services.scheduler || !services.clock || !services.settings || !services.folders ||
        !services.panels || !services.alerts || !services.revealer || !services.engine || !services.player ||
        !services.voiceRecorder)
        throw std::invalid_argument("AppModel: a required service is missing");
    return services;
}

} // namespace

// Every field gets its first value directly: no observer runs and no setting
// is written while the model is being made.
AppModel::AppModel(AppModelServices given)
    : services_(checked(std::move(given))), jobs_(services_.mainExecutor, services_.backgroundExecutor,
                                                  services_.scheduler, services_.ownThreadExecutor),
      player_(std::move(services_.player)), feedbackURL_(MakerPages::feedbackPage()),
      websiteURL_(MakerPages::productPage()),
      version_(services_.application.shortVersion.value_or(QString::fromLatin1(developmentVersion))),
      isUITesting_(services_.application.arguments.contains(QLatin1String(uiTestingArgument))),
      settings_(*services_.settings),
      playback_(document_, settings_, *player_, jobs_, [this] { selection_.syncSceneSelectionToPlayhead(); }),
      selection_(document_, playback_),
      preview_(document_, playback_, status_, analysis_, *player_, services_.engine, *services_.folders,
               *services_.clock, *services_.settings, jobs_),
      analysis_(document_, *services_.folders, jobs_), missingMedia_(document_, jobs_),
      recovery_(*services_.folders, jobs_, *services_.clock, services_.application.testRecoveryFile),
      voiceOver_(std::move(services_.voiceRecorder)), captions_({services_.speechRecognizer,
                                                                 services_.mainExecutor,
                                                                 services_.backgroundExecutor,
                                                                 services_.scheduler,
                                                                 {}}),
      updates_(services_.updates, *services_.settings, jobs_, version_, [this] { offerUpdate(); }),
      fontPanel_(services_.fontPanel) {
    // Runs last, after every member is built, so launch work sees a complete model; members are
    // built in their declaration order in the class, not in the order written above.
    startLaunchJobs();
}

AppModel::~AppModel() = default;

void AppModel::configureUITestProject() {
    // Without a fixture nothing is loaded.
    if (services_.uiTestFixture) services_.uiTestFixture->configureUITestProject(*this);
}

} // namespace norvo::editor
