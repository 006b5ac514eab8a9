/*
 * Builds the main window's menus and keeps their enabled state, check marks and titles in step
 * with the model. The constructor creates eight menus from a table. Each item comes from add,
 * which binds its shortcut to the window, runs its command and then refresh when triggered, and
 * records any enabling predicate. followModel routes observed model values to scheduleRefresh,
 * which refreshes at once and queues one more refresh; each menu also refreshes as it opens. The
 * build methods must run before the first refresh, which reads the actions they store.
 */
#include "app/MenuBar.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/BeatMarkers.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/edits/Framing.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/edits/Relinking.h"
#include "editor/commands/edits/SceneAttributes.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/edits/TextStyles.h"
#include "editor/commands/edits/TitleCards.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/session/Collecting.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/session/UpdateChecks.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/ExportRun.h"
#include "editor/commands/work/MediaImport.h"
#include "editor/commands/work/SceneMedia.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "ui/widgets/TypingTargets.h"
#include "ui/window/ContentView.h"
#include "ui/window/FocusedText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace norvo::app {

namespace {

// A key without Ctrl, Alt or Meta typed into a text input is the input's
// own, even where a window shortcut uses it (the bare M of "Add Beat
// Marker"): the input takes the key before the shortcut sees it.
class TypedKeysFirst final : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt sends ShortcutOverride to the focus widget before matching shortcuts; accepting it makes
    // Qt deliver the key to that widget as an ordinary key press instead of firing the shortcut.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        // Shortcuts still run for Ctrl, Alt or Meta combinations, for keys without text such as
        // arrows, and for unprintable text such as Tab or Escape. Shift is not a command modifier,
        // so Shift+M, with text "M", still counts as typing.
        if ((key->modifiers() & commands) != 0 || key->text().isEmpty() || !key->text().at(0).isPrint())
            return false;
        // Only a widget that ui::takesTypedText accepts keeps the key; anywhere else the shortcut
        // fires as usual.
        if (!ui::takesTypedText(qobject_cast<QWidget*>(watched))) return false;
        event->accept();
        return true;
    }
};

// Enabling rule for items that need at least one scene in the project.
bool hasScenes(const editor::AppModel& model) {
    return !model.document().project().scenes.empty();
}

} // namespace

// Parented to the window, so it is deleted with it; the filter is a child of this object.
MenuBar::MenuBar(editor::AppModel& model, QMainWindow& window, ShellCalls shell)
    : QObject(&window), model_(model), window_(window), shell_(std::move(shell)),
      typedKeysFirst_(new TypedKeysFirst(this)) {
    QMenuBar* bar = window_.menuBar();
    // One entry per menu in bar order; Format has no builder and gets its single item inline
    // below.
    const std::pair<const char*, void (MenuBar::*)(QMenu*)> menus[] = {
        {"&File", &MenuBar::buildFile},         {"&Edit", &MenuBar::buildEdit},
        {"&Arrange", &MenuBar::buildArrange},   {"F&ormat", nullptr},
        {"&Clip", &MenuBar::buildClip},         {"&Playback", &MenuBar::buildPlayback},
        {"&Timeline", &MenuBar::buildTimeline}, {"&Help", &MenuBar::buildHelp},
    };
    for (const auto& [title, build] : menus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(title));
        // Object names drop the mnemonic ampersand and lower-case the title, so "F&ormat" becomes
        // "menu.format".
        menu->setObjectName(QStringLiteral("menu.") + QString::fromUtf8(title).remove('&').toLower());
        if (build != nullptr) {
            (this->*build)(menu);
        } else {
            add(
                menu, "action.format.show-fonts", "Show Fonts", QKeySequence("Ctrl+T"),
                [this] { editor::TextStyles(model_).showFontPanel(); },
                [this] { return editor::Predicates(model_).canChooseTextFont(); });
        }
        // Opening a menu shows the model as it is at that moment.
        connect(menu, &QMenu::aboutToShow, this, &MenuBar::refresh);
    }
    // Installed on the application, the filter sees ShortcutOverride events for every widget, not
    // only this window's.
    qApp->installEventFilter(typedKeysFirst_);
    followModel();
    // Sets the initial states before any menu opens or shortcut is pressed, since the shortcuts of
    // disabled items do not fire.
    refresh();
}

MenuBar::~MenuBar() {
    // Undoes the application-wide install, so typed keys are no longer diverted once the menus are
    // gone.
    qApp->removeEventFilter(typedKeysFirst_);
}

QAction* MenuBar::add(QMenu* menu, const char* objectName, const QString& title, const QKeySequence& shortcut,
                      std::function<void()> trigger, std::function<bool()> enabledWhen) {
    QAction* action = menu->addAction(title);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    // WindowShortcut limits the key to the window that holds the action and to that window's
    // children.
    action->setShortcutContext(Qt::WindowShortcut);
    // The window holds the shortcut, so it fires whether or not the bar is shown.
    window_.addAction(action);
    // The trigger is moved into the slot. Refresh runs right after the trigger, so enabling
    // reflects the command's result without waiting for an observer.
    connect(action, &QAction::triggered, this, [this, trigger = std::move(trigger)] {
        trigger();
        refresh();
    });
    // An item without a predicate never enters enabling_, so refresh leaves it enabled.
    if (enabledWhen) enabling_.emplace_back(action, std::move(enabledWhen));
    // Returned so that callers can keep the actions whose titles or check marks refresh sets.
    return action;
}

void MenuBar::buildFile(QMenu* menu) {
    // An empty key sequence leaves an item without a shortcut.
    const QKeySequence none;
    add(menu, "action.file.new-project", "New Project", QKeySequence("Ctrl+N"),
        [this] { editor::ProjectFiles(model_).newProject(); });
    add(menu, "action.file.open-project", "Open Project…", QKeySequence("Ctrl+O"),
        [this] { editor::ProjectFiles(model_).openProject(); });
    menu->addSeparator();
    add(menu, "action.file.save", "Save", QKeySequence("Ctrl+S"),
        [this] { editor::ProjectFiles(model_).saveProject(); });
    add(menu, "action.file.save-as", "Save As…", QKeySequence("Ctrl+Shift+S"),
        [this] { editor::ProjectFiles(model_).saveProject(true); });
    add(menu, "action.file.collect-media", "Collect Project Media…", none,
        [this] { editor::Collecting(model_).collectProjectMedia(); });
    menu->addSeparator();
    add(menu, "action.file.add-media", "Add Clips and Photos…", QKeySequence("Ctrl+I"),
        [this] { editor::MediaImport(model_).chooseMedia(); });
    add(menu, "action.file.add-folder", "Add Folder…", none,
        [this] { editor::MediaImport(model_).chooseMediaFolder(); });
    QMenu* cards = menu->addMenu("Add Card");
    cards->setObjectName("menu.file.add-card");
    add(cards, "action.file.title-card", "Title Card", none,
        [this] { editor::TitleCards(model_).addTitleCard(true); });
    add(cards, "action.file.end-card", "End Card", none,
        [this] { editor::TitleCards(model_).addTitleCard(false); });
    // One predicate shared by every item below that needs a scene to act on.
    const auto scenes = [this] { return hasScenes(model_); };
    add(
        menu, "action.file.add-text", "Add Text", QKeySequence("Ctrl+Shift+T"),
        [this] { editor::TextBlocks(model_).addText(); }, scenes);
    add(
        menu, "action.file.edit-captions", "Edit Captions…", none,
        [this] { editor::CaptionCommands(model_).openCaptionEditor(); }, scenes);
    add(
        menu, "action.file.automatic-captions", "Create Automatic Captions…", none,
        [this] { editor::CaptionCommands(model_).openCaptionEditor(); }, scenes);
    add(
        menu, "action.file.import-srt", "Import SRT Captions…", none,
        [this] { editor::CaptionCommands(model_).importSRT(); }, scenes);
    // Enabled only when at least one text in the project is marked as a caption.
    add(
        menu, "action.file.export-srt", "Export Captions as SRT…", none,
        [this] { editor::CaptionCommands(model_).exportCaptionsSRT(); },
        [this] {
            const auto& texts = model_.document().project().texts;
            return std::any_of(texts.begin(), texts.end(), [](const auto& text) { return text.isCaption; });
        });
    add(
        menu, "action.file.add-audio", "Add Audio…", QKeySequence("Ctrl+Alt+A"),
        [this] { editor::AudioImport(model_).chooseAudio(); }, scenes);
    add(menu, "action.file.add-music", "Add Music…", QKeySequence("Ctrl+Alt+M"),
        [this] { editor::Music(model_).chooseMusic(); });
    // Kept so that refresh can switch its title while a recording runs.
    recordVoice_ = add(menu, "action.file.record-voice-over", "Record Voice-over", QKeySequence("Ctrl+Alt+R"),
                       [this] { editor::VoiceOverRecording(model_).toggleVoiceOver(); });
    // Enabled only while the model counts at least one missing media file.
    add(
        menu, "action.file.relink", "Relink Missing Media…", none,
        [this] { editor::Relinking(model_).relinkMissingMedia(); },
        [this] { return model_.missingMedia().missingMediaCount() > 0; });
    menu->addSeparator();
    add(
        menu, "action.file.export-video", "Export Video…", QKeySequence("Ctrl+E"),
        [this] { editor::ExportRun(model_).exportVideo(); },
        [this] { return editor::Predicates(model_).canExport(); });
    menu->addSeparator();
    add(menu, "action.file.settings", "Settings…", none, [this] { shell_.showSettings(); });
    menu->addSeparator();
    // QKeySequence::Quit is the platform's standard quit key, and QuitRole lets macOS move the
    // item into the application menu.
    QAction* quit = add(menu, "quit", "Quit", QKeySequence(QKeySequence::Quit), [this] { shell_.quit(); });
    quit->setMenuRole(QAction::QuitRole);
}

void MenuBar::buildEdit(QMenu* menu) {
    // Undo or redo is offered when its stack holds a project and no export is running.
    const auto historyOpen = [this](bool undo) {
        const editor::History& history = model_.document().history();
        const bool empty = undo ? history.undoProjects().empty() : history.redoProjects().empty();
        return !empty && !model_.exportState().isExporting();
    };
    add(
        menu, "action.edit.undo", "Undo", QKeySequence("Ctrl+Z"), [this] { model_.undo(); },
        [historyOpen] { return historyOpen(true); });
    add(
        menu, "action.edit.redo", "Redo", QKeySequence("Ctrl+Shift+Z"), [this] { model_.redo(); },
        [historyOpen] { return historyOpen(false); });
    menu->addSeparator();
    // The window's own actions: a second action with the same shortcut would
    // leave Qt firing neither.
    if (const ui::ContentView* content = window_.findChild<ui::ContentView*>()) {
        menu->addAction(content->cutAction());
        menu->addAction(content->copyAction());
        menu->addAction(content->pasteAction());
        menu->addAction(content->deleteAction());
    }
    // Has no predicate, so the item stays enabled and acts on whatever text has focus.
    add(menu, "action.edit.select-all", "Select All", QKeySequence("Ctrl+A"),
        [] { ui::editFocusedText(ui::TextEdit::selectAll); });
    menu->addSeparator();
    add(
        menu, "action.edit.duplicate", "Duplicate", QKeySequence("Ctrl+D"),
        [this] { editor::Arrangement(model_).duplicateSelection(); },
        [this] { return editor::Predicates(model_).canDeleteSelection(); });
}

void MenuBar::buildArrange(QMenu* menu) {
    const struct {
        const char* name;
        const char* title;
        const char* keys;
        double horizontal;
        double vertical;
    } moves[] = {
        {"action.arrange.move-left", "Move Left", "Alt+Left", -0.01, 0},
        {"action.arrange.move-right", "Move Right", "Alt+Right", 0.01, 0},
        {"action.arrange.move-up", "Move Up", "Alt+Up", 0, -0.01},
        {"action.arrange.move-down", "Move Down", "Alt+Down", 0, 0.01},
    };
    // Each press nudges by 0.01 in one direction; a negative horizontal step moves left and a
    // negative vertical step moves up.
    for (const auto& move : moves) {
        // Copying the two values lets the lambda capture plain doubles instead of referring into
        // the local table, which is gone once buildArrange returns.
        const double horizontal = move.horizontal;
        const double vertical = move.vertical;
        add(
            menu, move.name, move.title, QKeySequence(move.keys),
            [this, horizontal, vertical] { editor::Framing(model_).nudgeSelection(horizontal, vertical); },
            [this] { return editor::Framing(model_).canNudgeSelection(); });
    }
}

void MenuBar::buildClip(QMenu* menu) {
    const QKeySequence none;
    // Shared by both trim items.
    const auto canTrim = [this] { return editor::Predicates(model_).canTrimSelectionAtPlayhead(); };
    add(
        menu, "action.clip.split", "Split at Playhead", QKeySequence("Ctrl+B"),
        [this] { editor::Cuts(model_).splitSelectionAtPlayhead(); },
        [this] { return editor::Predicates(model_).canSplitSelection(); });
    add(
        menu, "action.clip.trim-start", "Trim Start to Playhead", QKeySequence("Alt+["),
        [this] { editor::Cuts(model_).trimSelectionToPlayhead(true); }, canTrim);
    add(
        menu, "action.clip.trim-end", "Trim End to Playhead", QKeySequence("Alt+]"),
        [this] { editor::Cuts(model_).trimSelectionToPlayhead(false); }, canTrim);
    menu->addSeparator();
    add(
        menu, "action.clip.replace-media", "Replace Media…", none,
        [this] { editor::SceneMedia(model_).replaceSelectedScene(); },
        [this] {
            // Replacing needs a selected scene and no export in progress.
            return model_.selection().selectedSceneID().has_value() && !model_.exportState().isExporting();
        });
    add(
        menu, "action.clip.detach-audio", "Detach Audio", none,
        [this] { editor::SceneMedia(model_).detachSelectedAudio(); },
        [this] { return editor::Predicates(model_).canDetachAudio(); });
    menu->addSeparator();
    add(
        menu, "action.clip.copy-attributes", "Copy Attributes", none,
        [this] { editor::SceneAttributes(model_).copySceneAttributes(); },
        [this] { return editor::Predicates(model_).canCopySceneAttributes(); });
    add(
        menu, "action.clip.paste-attributes", "Paste Attributes", none,
        [this] { editor::SceneAttributes(model_).pasteSceneAttributes(); },
        [this] { return editor::Predicates(model_).canPasteSceneAttributes(); });
}

void MenuBar::buildPlayback(QMenu* menu) {
    const QKeySequence none;
    add(menu, "action.playback.play-pause", "Play or Pause", none,
        [this] { editor::Transport(model_).togglePlayback(); });
    add(menu, "action.playback.previous-frame", "Previous Frame", QKeySequence("Alt+,"),
        [this] { editor::Transport(model_).stepFrames(-1); });
    add(menu, "action.playback.next-frame", "Next Frame", QKeySequence("Alt+."),
        [this] { editor::Transport(model_).stepFrames(1); });
    add(menu, "action.playback.previous-boundary", "Previous Scene Boundary", QKeySequence("Ctrl+,"),
        [this] { editor::Transport(model_).seekToPreviousSceneBoundary(); });
    add(menu, "action.playback.next-boundary", "Next Scene Boundary", QKeySequence("Ctrl+."),
        [this] { editor::Transport(model_).seekToNextSceneBoundary(); });
    menu->addSeparator();
    add(menu, "action.playback.shuttle-backward", "Shuttle Backward (J)", none,
        [this] { editor::Transport(model_).shuttle(-1); });
    // Pauses where the player stands, as the K key does; the playhead keeps its place.
    add(menu, "action.playback.pause", "Pause (K)", none, [this] { editor::Transport(model_).shuttle(0); });
    add(menu, "action.playback.shuttle-forward", "Shuttle Forward (L)", none,
        [this] { editor::Transport(model_).shuttle(1); });
    menu->addSeparator();
    // Qt flips a checkable action's state before emitting triggered, so the setting receives the
    // new value read back from the action.
    loop_ = add(menu, "action.playback.loop", "Loop Playback", none,
                [this] { model_.settings().isLoopPlayback.set(loop_->isChecked()); });
    snapping_ = add(menu, "action.playback.snapping", "Snap to Scene Boundaries", none,
                    [this] { model_.settings().snappingEnabled.set(snapping_->isChecked()); });
    // Made checkable after creation; refresh then sets the marks from the settings.
    loop_->setCheckable(true);
    snapping_->setCheckable(true);
}

void MenuBar::buildTimeline(QMenu* menu) {
    using editor::Playback;
    const QKeySequence none;
    // Zoom In is disabled once the scale reaches maximumTimelineScale, and Zoom Out once it
    // reaches minimumTimelineScale.
    add(
        menu, "action.timeline.zoom-in", "Zoom In", QKeySequence("Ctrl++"),
        [this] { editor::Transport(model_).zoomTimeline(1); },
        [this] { return model_.playback().timelineScale() < Playback::maximumTimelineScale; });
    add(
        menu, "action.timeline.zoom-out", "Zoom Out", QKeySequence("Ctrl+-"),
        [this] { editor::Transport(model_).zoomTimeline(-1); },
        [this] { return model_.playback().timelineScale() > Playback::minimumTimelineScale; });
    // A bare key: TypedKeysFirst keeps it for text inputs, so typing "m" in a field does not add a
    // marker.
    add(menu, "action.timeline.add-beat-marker", "Add Beat Marker", QKeySequence("M"),
        [this] { editor::BeatMarkers(model_).addBeatMarker(); });
    add(menu, "action.timeline.remove-beat-marker", "Remove Nearest Beat Marker", none,
        [this] { editor::BeatMarkers(model_).removeNearestBeatMarker(); });
    // Detecting beats needs music in the project; clearing needs at least one marker.
    add(
        menu, "action.timeline.detect-beats", "Detect Beats from Music", none,
        [this] { editor::BeatMarkers(model_).detectBeatMarkers(); },
        [this] { return model_.document().project().music.has_value(); });
    add(
        menu, "action.timeline.clear-beat-markers", "Clear Beat Markers", none,
        [this] { editor::BeatMarkers(model_).clearBeatMarkers(); },
        [this] { return !model_.document().project().beatMarkers.empty(); });
}

void MenuBar::buildHelp(QMenu* menu) {
    const QKeySequence none;
    add(menu, "action.help.keyboard-shortcuts", "Keyboard Shortcuts…", QKeySequence("Ctrl+/"),
        [this] { shell_.showKeyboardShortcuts(); });
    menu->addSeparator();
    add(menu, "action.help.feedback", "Frambly Feedback…", none, [this] { shell_.showFeedback(); });
    menu->addSeparator();
    add(menu, "action.help.about", "About Norvo Video Frambly", none, [this] { shell_.showSettings(); });
    // Starts untitled; refresh names it and shows it only while an update is available.
    update_ = add(menu, "action.help.update", QString(), none,
                  [this] { editor::UpdateChecks(model_).promptForUpdate(); });
    add(menu, "action.help.check-for-updates", "Check for Updates…", none,
        [this] { editor::UpdateChecks(model_).checkForUpdatesManually(); });
}

void MenuBar::followModel() {
    // Every observed value goes through scheduleRefresh rather than calling refresh directly.
    const auto later = [this] { scheduleRefresh(); };
    const editor::AppModel& model = model_;
    model.document().project.observe(this, later);
    model.document().isDirty.observe(this, later);
    model.exportState().isExporting.observe(this, later);
    const editor::Selection& selection = model.selection();
    selection.selectedSceneID.observe(this, later);
    selection.selectedSceneIDs.observe(this, later);
    selection.selectedTextID.observe(this, later);
    selection.selectedAudioID.observe(this, later);
    selection.selectedOverlayID.observe(this, later);
    selection.inspector.observe(this, later);
    model.playback().playhead.observe(this, later);
    model.playback().timelineScale.observe(this, later);
    model.voiceOver().isRecordingVoice.observe(this, later);
    model.updates().availableUpdate.observe(this, later);
    model.missingMedia().missingSceneIDs.observe(this, later);
    model.missingMedia().missingAudioIDs.observe(this, later);
    model.missingMedia().missingOverlayIDs.observe(this, later);
    model.missingMedia().isMusicMissing.observe(this, later);
    model.settings().isLoopPlayback.observe(this, later);
    model.settings().snappingEnabled.observe(this, later);
}

// A change is shown at once, and once more after the event that made it has
// run its course: the undo history is recorded after the project's own
// notification.
void MenuBar::scheduleRefresh() {
    // Several changes inside one event each refresh at once but queue only one further pass. For
    // example, three changes give three immediate refreshes and one queued refresh.
    refresh();
    if (refreshPending_) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so any later change queues a fresh pass.
            refreshPending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void MenuBar::refresh() {
    // Reapplies each recorded predicate, in the order the items were added.
    for (const auto& [action, enabledWhen] : enabling_)
        action->setEnabled(enabledWhen());
    recordVoice_->setText(model_.voiceOver().isRecordingVoice() ? "Stop Voice-over Recording"
                                                                : "Record Voice-over");
    // setChecked emits toggled but not triggered, so syncing the marks from the settings does not
    // write them back.
    loop_->setChecked(model_.settings().isLoopPlayback());
    snapping_->setChecked(model_.settings().snappingEnabled());
    const std::optional<UpdateInfo>& update = model_.updates().availableUpdate();
    // Without an update the item is hidden and disabled; for version 2.1 its title becomes "Update
    // to 2.1…".
    update_->setVisible(update.has_value());
    update_->setEnabled(update.has_value());
    update_->setText(update ? "Update to " + QString::fromStdString(update->version) + "…" : QString());
}

} // namespace norvo::app
