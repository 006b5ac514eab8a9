/*
 * Carries out the caption-wide commands against the app model: it reads a SubRip file into caption
 * overlays, writes the project's captions out as SubRip, opens the caption editor, and replaces
 * the project's captions with an edited list. Import and edit change the project inside one
 * editableDocument edit and then commit without a preview rebuild, while export only reads.
 * Outcomes go to the status message and failures to the error message. Each command returns before
 * changing anything when a panel is cancelled or a check fails. The two anonymous helpers build
 * the status suffixes for export and import.
 */
#include "editor/commands/edits/CaptionCommands.h"

#include "core/captions/CaptionEditing.h"
#include "core/captions/CaptionOrder.h"
#include "core/captions/SRTExporter.h"
#include "core/captions/SRTImporter.h"
#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/CaptionFit.h"
#include "editor/files/ProjectFile.h"
#include "editor/files/TextFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace norvo::editor {

namespace {

// The status of an import: "Imported 2 captions", and what was left out.
// Captions SubRip cannot hold (no finite time, or no words) are named, never
// dropped in silence.
QString leftOutText(std::size_t leftOut) {
    // Empty when nothing was left out, so the caller can append it unconditionally; 3 gives ". 3
    // captions SubRip cannot hold were left out."
    if (leftOut == 0) return {};
    if (leftOut == 1) return QStringLiteral(". 1 caption SubRip cannot hold was left out.");
    return QStringLiteral(". %1 captions SubRip cannot hold were left out.").arg(leftOut);
}

QString importedText(int imported, int leftOut) {
    // The second argument picks the plural: 1 gives "Imported 1 caption" and 2 gives "Imported 2
    // captions".
    QString text = QStringLiteral("Imported %1 caption%2").arg(imported).arg(imported == 1 ? "" : "s");
    if (leftOut == 1) text += QStringLiteral(". 1 cue past the end of the video was left out.");
    if (leftOut > 1)
        text += QStringLiteral(". %1 cues past the end of the video were left out.").arg(leftOut);
    return text;
}

} // namespace

void CaptionCommands::importSRT() {
    const std::vector<QString> chosen = model_.services().panels->chooseFilesToOpen({
        .title = QStringLiteral("Import Subtitles"),
        .prompt = QStringLiteral("Import"),
        .fileTypes = {QString::fromLatin1(subtitleFileType)},
        .allowsMultipleSelection = false,
        .folder = PanelFolder::subtitles,
    });
    // An empty choice means the panel was cancelled, and nothing is reported.
    if (chosen.empty()) return;
    Status& status = model_.status();

    std::string text;
    try {
        text = readUtf8Text(chosen.front());
    } catch (const TextFileError& error) {
        // A read failure shows the reader's own text and leaves the project untouched.
        status.errorMessage.set(QString::fromStdString(error.what()));
        return;
    }
    std::vector<TextOverlay> captions = SRTImporter::overlays(text, TextStylePreset::caption);
    // No parsed cue at all is reported as invalid subtitles rather than as an empty import.
    if (captions.empty()) {
        const std::string_view reason = message(ProjectError::invalidSubtitles);
        status.errorMessage.set(QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())));
        return;
    }
    // Captions past the end would break the caption rules, and the editor
    // could then apply nothing.
    const double length = Timeline::duration(model_.document().project());
    // The count before fitting, kept so the status can report the cues that were dropped: 5 read
    // and 3 kept gives 2 left out.
    const std::size_t read = captions.size();
    // The lambda takes the caption by non-const reference, so fitting may change it in place.
    // Captions for which the fit returns false are erased.
    std::erase_if(captions,
                  [length](TextOverlay& caption) { return !fitCaptionToTimeline(caption, length); });
    if (captions.empty()) {
        status.errorMessage.set(QStringLiteral("No subtitle cues fall within the video."));
        return;
    }

    // New captions are appended after every existing text block, so titles and earlier captions
    // keep their order.
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        project.texts.insert(project.texts.end(), captions.begin(), captions.end());
    });
    Selection& selection = model_.selection();
    selection.selectedTextID.set(captions.front().id);
    selection.inspector.set(Inspector::text);
    // false commits without a preview rebuild.
    model_.commit(false);
    status.statusMessage.set(
        importedText(static_cast<int>(captions.size()), static_cast<int>(read - captions.size())));
}

void CaptionCommands::exportCaptionsSRT() {
    const FramblyProject& project = model_.document().project();
    const SRTExporter::Document document = SRTExporter::string(project.texts);
    const std::string& text = document.text;
    Status& status = model_.status();
    // Checked before the save panel opens, so the user is never asked where to save nothing.
    if (text.empty()) {
        status.errorMessage.set(QStringLiteral("There are no captions to export."));
        return;
    }
    const std::optional<QString> destination = model_.services().panels->chooseSaveLocation({
        .title = QStringLiteral("Export Subtitles"),
        .prompt = QStringLiteral("Export"),
        .suggestedName = suggestedFileName(project.name, subtitleFileType),
        .fileTypes = {QString::fromLatin1(subtitleFileType)},
        .folder = PanelFolder::subtitles,
    });
    // A cancelled panel or an empty path ends without any message.
    if (!destination || destination->isEmpty()) return;
    try {
        writeAtomically(*destination, text);
    } catch (const TextFileError& error) {
        status.errorMessage.set(QStringLiteral("The subtitles could not be exported: ") +
                                QString::fromStdString(error.what()));
        return;
    }
    // leftOut lists the captions the exporter could not write; only their count reaches the
    // status.
    status.statusMessage.set(QStringLiteral("Exported ") + QFileInfo(*destination).fileName() +
                             leftOutText(document.leftOut.size()));
}

void CaptionCommands::openCaptionEditor() {
    if (model_.document().project().scenes.empty() || model_.exportState().isExporting()) return;
    model_.captions().showsCaptionEditor.set(true);
}

bool CaptionCommands::applyCaptionEdits(const std::vector<TextOverlay>& captions,
                                        const std::string& language) {
    // Busy states refuse silently, unlike the rule failures below, which set a message.
    if (model_.exportState().isExporting() || model_.captions().isTranscribing()) return false;
    const FramblyProject& current = model_.document().project();
    if (const auto problem = CaptionEditing::validationMessage(captions, Timeline::duration(current))) {
        model_.status().errorMessage.set(QString::fromStdString(*problem));
        return false;
    }
    // Identities of titles; a caption reusing one would overwrite a title in the rebuild below.
    std::set<Uuid> titles;
    for (const TextOverlay& block : current.texts)
        if (!block.isCaption) titles.insert(block.id);
    if (std::any_of(captions.begin(), captions.end(),
                    [&](const TextOverlay& caption) { return titles.contains(caption.id); })) {
        model_.status().errorMessage.set(QStringLiteral("A caption conflicts with an existing title."));
        return false;
    }

    // Identities are unique once the list passed the rules.
    std::unordered_map<Uuid, const TextOverlay*> edited;
    for (const TextOverlay& caption : captions)
        edited.emplace(caption.id, &caption);
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        std::vector<TextOverlay> texts;
        // Titles and edited captions stay where they stood, and captions absent from the map are
        // dropped. Found entries are erased, so afterwards the map holds only new captions.
        for (const TextOverlay& block : project.texts) {
            if (!block.isCaption) {
                texts.push_back(block);
            } else if (const auto found = edited.find(block.id); found != edited.end()) {
                texts.push_back(*found->second);
                edited.erase(found);
            }
        }
        std::vector<TextOverlay> added;
        // Iterating `captions` instead of the map gives a fixed order before sorting. For example,
        // [title A, cap 1, cap 2] edited to [cap 2', cap 9] becomes [A, cap 2', cap 9].
        for (const TextOverlay& caption : captions)
            if (edited.contains(caption.id)) added.push_back(caption);
        sortByStart(added);
        texts.insert(texts.end(), added.begin(), added.end());
        project.texts = std::move(texts);
        // Set inside the same edit, so the language and the captions change in a single commit.
        project.captionLanguageIdentifier = language;
    });
    model_.commit(false);
    return true;
}

} // namespace norvo::editor
