#pragma once

#include <QString>
#include <QWidget>

// After the Qt headers, which moc needs to have read first.
#include "ui/inspector/SoundRows.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class DoubleSlider;
class EditableSecondsField;
class ValueRow;

// The Music tab with a music track: its file and waveform, peak, place,
// trims, volume, automatic lowering, fades and looping, then the beat markers
// detected from it and the buttons that replace or remove it. The lowering
// group and the missing-file banner show and hide as the model changes; the
// panel itself stays. Every control writes through the music binding (one
// undo step per change, per drag or per typing pause, with a preview build)
// or calls a command.
class MusicPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* missingText = "Music file is missing";
    static constexpr const char* loweringNote =
        "Music eases down for clips with \u2018Lower music during this clip\u2019 enabled. This follows clip "
        "timing, not speech detection, and keeps your fades intact.";
    static constexpr const char* markersNote = "Markers appear in the timeline and become snap points.";
    // Lines of the file name, at most.
    static constexpr int nameLines = SoundRows::nameLines;

    explicit MusicPanel(editor::AppModel& model, QWidget* parent = nullptr);

    LineLimitedLabel* fileName() const { return sound_.fileName; }
    WaveformCard* waveform() const { return sound_.waveform; }
    AudioPeakMeter* peakMeter() const { return sound_.meter; }
    MissingMediaBanner* missingBanner() const { return sound_.missing; }
    EditableSecondsField* startField() const { return sound_.start; }
    EditableSecondsField* trimStartField() const { return sound_.trimStart; }
    EditableSecondsField* trimEndField() const { return sound_.trimEnd; }
    ValueRow* volumeRow() const { return volumeRow_; }
    DoubleSlider* volumeSlider() const { return volume_; }
    QCheckBox* loweringToggle() const { return lowering_; }
    ValueRow* duckedVolumeRow() const { return duckedRow_; }
    DoubleSlider* duckedVolumeSlider() const { return ducked_; }
    QLabel* loweringNoteLabel() const { return loweringNote_; }
    EditableSecondsField* fadeInField() const { return fadeIn_; }
    EditableSecondsField* fadeOutField() const { return fadeOut_; }
    QCheckBox* loopToggle() const { return loop_; }
    QPushButton* detectBeatsButton() const { return detect_; }
    QPushButton* clearBeatsButton() const { return clear_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* removeButton() const { return remove_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* beatButtons();
    QWidget* trackButtons();
    void refresh();
    void refreshSound();

    editor::AppModel& model_;
    SoundRows sound_;
    ValueRow* volumeRow_ = nullptr;
    DoubleSlider* volume_ = nullptr;
    QCheckBox* lowering_ = nullptr;
    ValueRow* duckedRow_ = nullptr;
    DoubleSlider* ducked_ = nullptr;
    QLabel* loweringNote_ = nullptr;
    EditableSecondsField* fadeIn_ = nullptr;
    EditableSecondsField* fadeOut_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QPushButton* detect_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* remove_ = nullptr;
};

// The Music tab without music: the invitation to choose a track.
class MusicPrompt final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* promptText = "Add one music track beneath the complete sequence.";

    explicit MusicPrompt(editor::AppModel& model, QWidget* parent = nullptr);

    QPushButton* chooseButton() const { return choose_; }

private:
    QPushButton* choose_ = nullptr;
};

} // namespace norvo::ui
