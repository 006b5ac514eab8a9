#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>

// After the Qt headers, which moc needs to have read first.
#include "core/values/Uuid.h"
#include "ui/inspector/SoundRows.h"

class QCheckBox;
class QLabel;
class QLocale;
class QPushButton;

namespace norvo {
struct AudioClip;
}

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class DoubleSlider;
class EditableSecondsField;
class SceneConnectionControl;
class ValueRow;

// The Audio tab with a clip selected: its scene link, file, waveform and
// peak meter, the relink banner while its file is gone, its timeline start,
// trims, speed, volume, whether it lowers the music, its fades, and the
// button that removes it. Every control writes through the clip's audio
// binding, which keeps the clip within its rules and commits with a preview
// build: one undo step per change, per drag or per typing pause.
class AudioPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* ducksMusicHelp =
        "Used when automatic music lowering is enabled in the Music inspector. Turn off for sound effects or "
        "ambience.";

    // The panel of the clip at `index` of the project's audio clips.
    AudioPanel(editor::AppModel& model, std::size_t index, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    SceneConnectionControl* connectionControl() const { return connection_; }
    LineLimitedLabel* fileName() const { return sound_.fileName; }
    WaveformCard* waveform() const { return sound_.waveform; }
    AudioPeakMeter* peakMeter() const { return sound_.meter; }
    MissingMediaBanner* missingBanner() const { return sound_.missing; }
    EditableSecondsField* startField() const { return sound_.start; }
    EditableSecondsField* trimStartField() const { return sound_.trimStart; }
    EditableSecondsField* trimEndField() const { return sound_.trimEnd; }
    ValueRow* speedRow() const { return speedRow_; }
    ValueRow* volumeRow() const { return volumeRow_; }
    DoubleSlider* volumeSlider() const { return volume_; }
    QCheckBox* ducksMusicToggle() const { return ducksMusic_; }
    EditableSecondsField* fadeInField() const { return fadeIn_; }
    EditableSecondsField* fadeOutField() const { return fadeOut_; }
    QPushButton* removeButton() const { return remove_; }

    // "Detached audio" for a clip made from a scene's own sound, else "Audio".
    static QString title(const AudioClip& clip);
    // A playback rate with at most two fraction digits, then "×": "1×",
    // "0.75×", "1,25×" in German.
    static QString speedText(double rate, const QLocale& locale);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(std::size_t index);
    void refresh();
    void refreshWaveform();

    editor::AppModel& model_;
    Uuid id_;
    QLabel* title_ = nullptr;
    SceneConnectionControl* connection_ = nullptr;
    SoundRows sound_;
    ValueRow* speedRow_ = nullptr;
    ValueRow* volumeRow_ = nullptr;
    DoubleSlider* volume_ = nullptr;
    QCheckBox* ducksMusic_ = nullptr;
    EditableSecondsField* fadeIn_ = nullptr;
    EditableSecondsField* fadeOut_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace norvo::ui
