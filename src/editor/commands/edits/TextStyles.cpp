/*
 * Saved text styles and the font panel. Saving asks the alert service for a name, appends a copy
 * of the selected block to the settings' list, and then writes the encoded list into the settings
 * store. Applying a style copies its template over the selected block but keeps that block's own
 * identity, words, timing and link. The font panel's callback holds the model and a block
 * identifier, and each picked font looks the block up again before writing to it.
 */
#include "editor/commands/edits/TextStyles.h"

#include "core/project/ElementLookup.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/TextBlockRules.h"

#include <vector>

namespace norvo::editor {

namespace {

// Button 0 is "Save", which the caller checks for; `escapeButton` 1 makes Escape act as "Cancel".
AlertRequest nameRequest() {
    return {
        .message = QStringLiteral("Save Text Style"),
        .informativeText = QStringLiteral("Name this reusable style."),
        .buttons = {QStringLiteral("Save"), QStringLiteral("Cancel")},
        .textField = QStringLiteral("My Style"),
        .escapeButton = 1,
    };
}

// Writes a font picked in the panel into the block it was opened for.
void applyPickedFont(AppModel& model, const Uuid& id, const QFont& font) {
    const std::optional<std::size_t> index = indexByID<TextOverlay>(model.document().project(), id);
    if (!index) return; // deleted since the panel was opened
    editableDocument(model).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        block.fontName = FontPanelController::storedName(font).toStdString();
        // The picked size is held within the panel's smallest and largest sizes.
        block.fontSize = clamped(font.pointSizeF(), FontPanelController::minimumSize,
                                 FontPanelController::maximumPickedSize);
        // The face is in the name now.
        block.weight = 0;
    });
    // Fonts are drawn by the canvas, so the commit passes no preview build.
    model.commit(false);
}

} // namespace

void TextStyles::saveCurrentTextStyle() {
    // The block is copied before the alert runs, so the style is what was selected when the
    // command began.
    const std::optional<TextOverlay> block = model_.selection().selectedText();
    if (!block) return;
    const AlertResponse response = model_.services().alerts->run(nameRequest());
    // Any answer other than "Save" ends the command with nothing kept.
    if (response.button != 0) return;
    const QString name = response.text.trimmed();
    if (name.isEmpty()) return;
    model_.settings().savedTextStyles.edit([&](std::vector<SavedTextStyle>& styles) {
        // A fresh identifier keeps two styles with the same name apart, and lets removal pick out
        // one of them.
        styles.push_back({.id = Uuid::random(), .name = name.toStdString(), .template_ = *block});
    });
    persistTextStyles();
}

void TextStyles::applySavedTextStyle(const SavedTextStyle& style) {
    const std::optional<std::size_t> index = model_.selection().selectedTextIndex();
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        // The whole template is copied, including its size and place, and the fields listed below
        // are then put back from the block.
        TextOverlay styled = style.template_;
        styled.id = block.id;
        styled.text = block.text;
        styled.start = block.start;
        styled.duration = block.duration;
        // The template's link names a scene of the project it was saved in.
        styled.linkedSceneID = block.linkedSceneID;
        block = std::move(styled);
        // The template's place came from whatever canvas it was saved on, so it is fitted to this
        // one.
        fitOnCanvas(block, project.canvas);
    });
    model_.commit(false);
}

void TextStyles::removeSavedTextStyle(const SavedTextStyle& style) {
    model_.settings().savedTextStyles.edit([&](std::vector<SavedTextStyle>& styles) {
        // Every entry with a matching identifier is removed; if there is none, the list is
        // unchanged.
        std::erase_if(styles, [&](const SavedTextStyle& saved) { return saved.id == style.id; });
    });
    persistTextStyles();
}

void TextStyles::persistTextStyles() {
    const std::optional<QByteArray> bytes = encodeSavedTextStyles(model_.settings().savedTextStyles());
    // When encoding fails, nothing is written, so the bytes already in the store remain.
    if (!bytes) return;
    model_.services().settings->setBytes(QString::fromLatin1(UserSettings::textStylesKey), *bytes);
}

void TextStyles::showFontPanel() {
    const std::optional<TextOverlay> block = model_.selection().selectedText();
    if (!block) return;
    FontPanelController& panel = model_.fontPanel();
    // The panel opens on the block's own face and size.
    panel.setSelectedFont(
        FontPanelController::font(QString::fromStdString(block->fontName), block->fontSize, block->weight));
    // The model owns the panel's controller, so the callback cannot outlive it.
    panel.setSelectionChanged(
        [&model = model_, id = block->id](const QFont& font) { applyPickedFont(model, id, font); });
    panel.orderFrontFontPanel();
}

} // namespace norvo::editor
