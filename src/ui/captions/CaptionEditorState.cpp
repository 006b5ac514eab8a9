/*
 * Holds the caption editor's working copy of the project's captions, along with the selection,
 * search text and recognition language. Nothing reaches the project until apply() sends the copy
 * through CaptionCommands and reload() re-reads it. List edits change `captions` through edit()
 * and then move the selection. A change of selection seeks the model's playhead to that caption's
 * start. Derived values recompute from the current copy on every call, including the
 * search-filtered list, the next caption, the validation message, enabled controls and the footer
 * message.
 */
#include "ui/captions/CaptionEditorState.h"

#include "core/captions/CaptionEditing.h"
#include "core/captions/CaptionOrder.h"
#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "ui/widgets/ShownText.h"

#include <algorithm>

namespace norvo::ui {

namespace {

// Upper limit, in seconds, for a caption made by addCaption.
constexpr double newCaptionLength = 2.0;

// Returns the front of the vector in whatever order it has, or nothing when it is empty.
std::optional<Uuid> firstID(const std::vector<TextOverlay>& captions) {
    if (captions.empty()) return std::nullopt;
    return captions.front().id;
}

} // namespace

// The observers are registered after the initial values are set, so building the state does not
// seek. shown() does that when the editor appears.
CaptionEditorState::CaptionEditorState(editor::AppModel& model)
    : languages(model.captions().transcriber().languageChoices()), model_(model) {
    captions.set(projectCaptions());
    language.set(model_.document().project().captionLanguageIdentifier);
    selectedID.set(firstID(captions()));
    selectedID.observe(this, [this] { seekToSelected(); });
    language.observe(this, [this] { followLanguage(); });
    model_.captions().isTranscribing.observe(this, [this] {
        // When a transcription ends, reload takes the newly written captions from the project.
        if (!model_.captions().isTranscribing()) reload();
    });
}

// Only blocks flagged as captions are taken, sorted by start, so other text overlays never enter
// the editor.
std::vector<TextOverlay> CaptionEditorState::projectCaptions() const {
    std::vector<TextOverlay> found;
    for (const TextOverlay& block : model_.document().project().texts)
        if (block.isCaption) found.push_back(block);
    sortByStart(found);
    return found;
}

// --- Derived values ------------------------------------------------------------------

std::vector<TextOverlay> CaptionEditorState::startOrder() const {
    // The copy can fall out of start order after edits, such as a changed start or an added
    // caption, so it is sorted each time.
    std::vector<TextOverlay> ordered = captions();
    sortByStart(ordered);
    return ordered;
}

bool CaptionEditorState::matchesSearch(const std::string& text) const {
    // An empty search matches every caption. Otherwise the match is a case-insensitive substring
    // test.
    return search().isEmpty() || QString::fromStdString(text).contains(search(), Qt::CaseInsensitive);
}

std::vector<TextOverlay> CaptionEditorState::listed() const {
    std::vector<TextOverlay> shown = startOrder();
    std::erase_if(shown, [this](const TextOverlay& caption) { return !matchesSearch(caption.text); });
    return shown;
}

std::optional<TextOverlay> CaptionEditorState::selected() const {
    // Returns a copy, not a reference into the list. It is empty when the selected id is missing
    // from the list.
    if (!selectedID()) return std::nullopt;
    const TextOverlay* caption = findByID(captions(), *selectedID());
    return caption ? std::optional(*caption) : std::nullopt;
}

std::optional<TextOverlay> CaptionEditorState::nextCaption() const {
    // "Next" follows start order. There is none when the selected caption is last or cannot be
    // found.
    if (!selectedID()) return std::nullopt;
    const std::vector<TextOverlay> ordered = startOrder();
    const std::optional<std::size_t> found = indexByID(ordered, *selectedID());
    if (!found || *found + 1 == ordered.size()) return std::nullopt;
    return ordered[*found + 1];
}

std::optional<QString> CaptionEditorState::validationMessage() const {
    // Checks the captions against the project's current length.
    const auto message =
        CaptionEditing::validationMessage(captions(), Timeline::duration(model_.document().project()));
    if (!message) return std::nullopt;
    return QString::fromStdString(*message);
}

std::vector<CaptionEditorState::LanguageEntry> CaptionEditorState::languageEntries() const {
    // The entry with an empty id stands for the system language. An empty current language
    // therefore counts as already offered.
    std::vector<LanguageEntry> entries{{"", tr("System language")}};
    bool offered = language().empty();
    for (const editor::SpeechLanguage& each : languages) {
        entries.push_back({each.id, QString::fromStdString(each.name)});
        offered = offered || each.id == language();
    }
    // A language the transcriber does not list, for example one stored with the project, is still
    // added so it can be shown as chosen.
    if (!offered) entries.push_back({language(), shownText(language())});
    return entries;
}

CaptionEditorState::Controls CaptionEditorState::controls() const {
    // For example, invalid captions turn off Done, Apply, Generate, Import, Export and split view
    // is unaffected; Cancel stays available unless a transcription is running.
    const bool valid = !validationMessage();
    const bool transcribing = model_.captions().isTranscribing();
    return {
        .done = valid && !transcribing,
        .cancel = !transcribing,
        .apply = valid && !transcribing,
        .generate = supportsRecognition() && valid && !model_.status().isLoading(),
        .importSRT = valid,
        .exportSRT = !captions().empty() && valid && !transcribing,
        .remove = selected().has_value() && !transcribing,
        .splitView = !transcribing,
    };
}

CaptionEditorState::FooterMessage CaptionEditorState::footerMessage() const {
    // Priority order: a validation problem, then the model's error, then its status, then the
    // default hint.
    if (const std::optional<QString> problem = validationMessage())
        return {FooterMessage::Kind::problem, *problem};
    if (const std::optional<QString>& error = model_.status().errorMessage())
        return {FooterMessage::Kind::error, *error};
    const std::optional<QString>& status = model_.status().statusMessage();
    return {FooterMessage::Kind::status,
            status ? *status : tr("Changes are saved when you choose Apply or Done.")};
}

QString CaptionEditorState::countText(std::size_t count) {
    // "1 caption" is singular; every other count, including 0, uses the plural form.
    return count == 1 ? tr("1 caption") : tr("%1 captions").arg(count);
}

// --- Reactions -----------------------------------------------------------------------

void CaptionEditorState::shown() {
    // Updates recognition support and the playhead when the editor is shown, since neither runs at
    // construction.
    followLanguage();
    seekToSelected();
}

void CaptionEditorState::seekToSelected() {
    // Nothing happens when no caption is selected.
    if (const std::optional<TextOverlay> caption = selected())
        model_.playback().seek(caption->start, {}, false);
}

void CaptionEditorState::followLanguage() {
    // Recognition support is stored so that controls() can read it without asking the transcriber
    // again.
    supportsRecognition.set(model_.captions().transcriber().supportsOnDeviceRecognition(language()));
}

// --- Applying ----------------------------------------------------------------------------

bool CaptionEditorState::apply() {
    // On failure the working copy is left as it was, so the user can correct it and try again.
    const bool applied = editor::CaptionCommands(model_).applyCaptionEdits(captions(), language());
    if (applied) reload();
    return applied;
}

// The selection survives a reload when its id still exists. Otherwise it falls back to the first
// caption, or to none.
void CaptionEditorState::reload() {
    captions.set(projectCaptions());
    const bool stays = selectedID() && findByID(captions(), *selectedID());
    if (!stays) selectedID.set(firstID(captions()));
}

// --- List edits --------------------------------------------------------------------------

void CaptionEditorState::addCaption() {
    // The start is the playhead, pulled back so at least the minimum duration fits. Length 10 and
    // playhead 3 give start 3 and duration min(max(7, 0.1), 2) = 2. Playhead 9.95 gives start 9.9
    // and duration exactly 0.1. Length 0.05 gives start 0 and duration 0.05.
    const double playhead = model_.playback().playhead();
    const double length = Timeline::duration(model_.document().project());
    const double start = std::min(playhead, std::max(length - TextOverlay::minimumDuration, 0.0));
    TextOverlay fields;
    fields.text = "New caption";
    fields.start = start;
    // Near the end, `length - start` is 0.1 s give or take a rounding error,
    // which would break the shortest-caption rule; it is 0.1 s exactly.
    fields.duration =
        std::min(std::max(length - start, std::min(length, TextOverlay::minimumDuration)), newCaptionLength);
    fields.isCaption = true;
    // The caption style preset is applied after the overlay is made, so every new caption starts
    // with that style.
    TextOverlay caption = TextOverlay::make(fields, true);
    caption.apply(TextStylePreset::caption);
    // The caption is appended at the end; startOrder and listed sort it into place.
    captions.edit([&](std::vector<TextOverlay>& list) { list.push_back(caption); });
    selectedID.set(caption.id);
    // Clearing the search keeps the new caption from being filtered out of the list.
    search.set(QString());
}

bool CaptionEditorState::canSplit() const {
    const std::optional<TextOverlay> caption = selected();
    // Runs the same split that splitCaption would, so Split is enabled exactly when a click would
    // change something.
    return caption && CaptionEditing::split(*caption, model_.playback().playhead()).has_value();
}

void CaptionEditorState::splitCaption() {
    const std::optional<TextOverlay> caption = selected();
    if (!caption) return;
    const auto pieces = CaptionEditing::split(*caption, model_.playback().playhead());
    if (!pieces) return;
    captions.edit([&](std::vector<TextOverlay>& list) {
        // `caption` came from selected(), so its id is present in the list. The original is
        // replaced by the leading piece, and the trailing piece is inserted right after it.
        const auto found = list.begin() + static_cast<std::ptrdiff_t>(*indexByID(list, caption->id));
        *found = pieces->leading;
        list.insert(std::next(found), pieces->trailing);
    });
    // Selecting the trailing piece also seeks the playhead to its start.
    selectedID.set(pieces->trailing.id);
}

void CaptionEditorState::mergeCaption() {
    const std::optional<TextOverlay> caption = selected();
    const std::optional<TextOverlay> next = nextCaption();
    if (!caption || !next) return;
    // When CaptionEditing refuses the merge, the list is left unchanged.
    const std::optional<TextOverlay> merged = CaptionEditing::merge(*caption, *next);
    if (!merged) return;
    captions.edit([&](std::vector<TextOverlay>& list) {
        // The merged caption takes the selected caption's place and the next caption is removed.
        // The selection is not changed here.
        list[*indexByID(list, caption->id)] = *merged;
        std::erase_if(list, [&](const TextOverlay& c) { return c.id == next->id; });
    });
}

void CaptionEditorState::removeSelected() {
    if (!selectedID()) return;
    const Uuid removed = *selectedID();
    captions.edit([&](std::vector<TextOverlay>& list) {
        std::erase_if(list, [&](const TextOverlay& c) { return c.id == removed; });
    });
    // The new selection is the first caption by start time, or none when the list is now empty.
    selectedID.set(firstID(startOrder()));
}

} // namespace norvo::ui
