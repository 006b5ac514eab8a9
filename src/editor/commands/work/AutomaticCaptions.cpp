/*
 * Starts automatic captions after its checks and an optional confirmation, and builds the job's
 * status texts; the job itself runs in CaptionGeneration::start. transcribeProject returns
 * silently without scenes, while media load, or while a transcription task exists. It asks before
 * replacing when any text block is a caption.
 */
#include "editor/commands/work/AutomaticCaptions.h"

#include "editor/AppModel.h"
#include "editor/commands/work/CaptionGeneration.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// "1 caption", "2 captions".
QString countedPhrase(int count, const char* singular, const char* plural) {
    // Only a count of exactly 1 takes the singular, so 0 reads as "0 captions".
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? singular : plural);
}

} // namespace

void AutomaticCaptions::transcribeProject() {
    const FramblyProject& project = model_.document().project();
    // An existing transcription task turns a second request into a no-op rather than a second job.
    if (project.scenes.empty() || model_.status().isLoading() || model_.captions().transcriptionTask())
        return;
    const bool hasCaptions = std::any_of(project.texts.begin(), project.texts.end(),
                                         [](const TextOverlay& block) { return block.isCaption; });
    // Cancel, or Escape (button 1), leaves the project as it is and starts nothing.
    if (hasCaptions && !confirmReplacingCaptions()) return;
    CaptionGeneration::start(model_);
}

bool AutomaticCaptions::confirmReplacingCaptions() const {
    AlertRequest question;
    question.message = QStringLiteral("Replace existing captions?");
    question.informativeText = QStringLiteral(
        "Automatic captions will replace the current caption blocks. Other text remains unchanged.");
    question.buttons = {QStringLiteral("Replace Captions"), QStringLiteral("Cancel")};
    question.escapeButton = 1;
    // Only the first button, Replace Captions, confirms.
    return model_.services().alerts->run(question).button == 0;
}

QString AutomaticCaptions::progressText() {
    return QStringLiteral("Creating captions on this computer\u2026");
}

QString AutomaticCaptions::cancelledText() {
    return QStringLiteral("Caption generation cancelled.");
}

QString AutomaticCaptions::createdText(int captions, int failedFiles) {
    // For example, createdText(3, 0) gives "Created 3 editable captions on this computer.", and
    // createdText(1, 2) gives "Created 1 caption. 2 source files could not be transcribed."
    if (failedFiles == 0)
        return QStringLiteral("Created ") + countedPhrase(captions, "editable caption", "editable captions") +
               QStringLiteral(" on this computer.");
    return QStringLiteral("Created ") + countedPhrase(captions, "caption", "captions") +
           QStringLiteral(". ") + countedPhrase(failedFiles, "source file", "source files") +
           QStringLiteral(" could not be transcribed.");
}

} // namespace norvo::editor
