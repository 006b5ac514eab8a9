#pragma once

#include "core/project/ElementLookup.h"
#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"
#include "editor/model/Observed.h"
#include "editor/speech/SpeechLanguage.h"
#include "ui/widgets/Binding.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// What the caption editor holds while it is open: a working copy of every
// caption of the project and the caption language, the selected caption and
// the list's search. Edits change the copy only; `apply` hands it to the
// model as one undo step. The playhead is not copied: seeking and playing act
// on the model's own player.
//
// It also answers the model: a new selection moves the playhead to the
// caption's start (without snapping or selecting a scene), a new language
// asks again whether it can be recognised, and the end of a caption job
// reads the captions back.
class CaptionEditorState final : public QObject {
    Q_OBJECT
public:
    explicit CaptionEditorState(editor::AppModel& model);

    editor::Observed<std::vector<TextOverlay>> captions;
    // Speech locale identifier; "" means the system's language.
    editor::Observed<std::string> language;
    editor::Observed<std::optional<Uuid>> selectedID;
    editor::Observed<QString> search;
    editor::Observed<bool> supportsRecognition{false};
    // The languages the picker offers, fixed when the editor opens.
    const std::vector<editor::SpeechLanguage> languages;

    editor::AppModel& model() const { return model_; }

    // The captions in start order (equal starts keep their order in the copy).
    std::vector<TextOverlay> startOrder() const;
    // Those of `startOrder` that the search lets through.
    std::vector<TextOverlay> listed() const;
    // Whether `text` passes the search: it holds the search text, compared
    // without regard to case.
    bool matchesSearch(const std::string& text) const;
    std::optional<TextOverlay> selected() const;
    // The caption after the selected one in start order.
    std::optional<TextOverlay> nextCaption() const;
    // The first caption rule the copy breaks, as a message.
    std::optional<QString> validationMessage() const;

    // The picker's entries, in order: the system language (""), every offered
    // language, and the stored language when none of them is it.
    struct LanguageEntry {
        std::string id;
        QString name;
        friend bool operator==(const LanguageEntry&, const LanguageEntry&) = default;
    };
    std::vector<LanguageEntry> languageEntries() const;

    // The editor has come on screen: asks about recognition of the language
    // and moves the playhead to the selected caption.
    void shown();
    // Hands the copy to the model; on success reads the captions back.
    bool apply();
    // Reads the project's captions again; the selection stays when its
    // caption is still there, else goes to the first caption.
    void reload();

    // A new caption at the playhead, selected; the search is cleared so that
    // it shows.
    void addCaption();
    // Whether the selected caption can be split at the playhead.
    bool canSplit() const;
    // Splits the selected caption at the playhead in place; the trailing
    // piece is selected.
    void splitCaption();
    // Joins the selected caption and the next one in the selected one's place.
    void mergeCaption();
    // Removes the selected caption and selects the earliest one left.
    void removeSelected();

    // One field of one caption of the copy, edited in place; reads the
    // fallback when the caption is gone, and a write to a caption that is
    // gone is dropped. Nothing is clamped or rounded.
    template <class T> Binding<T> binding(const Uuid& id, T TextOverlay::*field, T fallback) {
        return Binding<T>(
            [this, id, field, fallback] {
                const TextOverlay* caption = findByID(captions(), id);
                return caption ? caption->*field : fallback;
            },
            [this, id, field](const T& value) {
                return write(id, [&](TextOverlay& c) { c.*field = value; });
            },
            [] {}, {&captions.signal()});
    }

    // Which controls act now. The split view holds the list, its search and
    // buttons, and the detail pane.
    struct Controls {
        bool done = false;
        bool cancel = false;
        bool apply = false;
        bool generate = false;
        bool importSRT = false;
        bool exportSRT = false;
        bool remove = false;
        bool splitView = false;
        friend bool operator==(const Controls&, const Controls&) = default;
    };
    Controls controls() const;

    // The footer's message: a broken caption rule before the model's error
    // before its status line (or the reminder that nothing is saved yet).
    struct FooterMessage {
        enum class Kind { problem, error, status };
        Kind kind = Kind::status;
        QString text;
        friend bool operator==(const FooterMessage&, const FooterMessage&) = default;
    };
    FooterMessage footerMessage() const;

    // The text of the caption count: "0 captions", "1 caption", "2 captions".
    static QString countText(std::size_t count);

private:
    template <class Change> bool write(const Uuid& id, Change&& change);
    std::vector<TextOverlay> projectCaptions() const;
    void seekToSelected();
    void followLanguage();

    editor::AppModel& model_;
};

template <class Change> bool CaptionEditorState::write(const Uuid& id, Change&& change) {
    const std::optional<std::size_t> index = indexByID(captions(), id);
    if (!index) return false;
    captions.edit([&](std::vector<TextOverlay>& edited) { change(edited[*index]); });
    return true;
}

} // namespace norvo::ui
