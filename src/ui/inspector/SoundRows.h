#pragma once

#include "ui/widgets/Binding.h"

#include <QString>

#include <string>
#include <vector>

class QVBoxLayout;

namespace norvo::editor {
class AppModel;
struct SoundShape;
} // namespace norvo::editor

namespace norvo::ui {

class AudioPeakMeter;
class EditableSecondsField;
class LineLimitedLabel;
class MissingMediaBanner;
class WaveformCard;

// The run of rows that shows one sound in an inspector panel: its file name,
// waveform and peak meter, the relink banner while its file is gone, then its
// timeline start and trims. The fields write through the bindings they are
// made with; the panel tells the rows what to show as its sound changes.
struct SoundRows {
    // Lines of the file name, at most.
    static constexpr int nameLines = 2;

    // Makes the rows and adds them to `stack`, below what it already holds.
    // `missingText` is the banner's message.
    static SoundRows add(QVBoxLayout* stack, editor::AppModel& model, const QString& missingText,
                         Binding<double> start, Binding<double> trimStart, Binding<double> trimEnd);

    // Shows the name of the file at `path` and, while it is gone, the banner.
    void showFile(const std::string& path, bool fileMissing) const;
    // Lets each trim take all but 0.05 s of what the other leaves of the source.
    void limitTrims(double sourceDuration, double startTrim, double endTrim) const;
    // Draws the sound's waveform and meters its true peak at `volume`; the
    // waveform is redrawn only when it changed.
    void showSound(const editor::SoundShape& sound, double volume) const;

    LineLimitedLabel* fileName = nullptr;
    WaveformCard* waveform = nullptr;
    AudioPeakMeter* meter = nullptr;
    MissingMediaBanner* missing = nullptr;
    EditableSecondsField* start = nullptr;
    EditableSecondsField* trimStart = nullptr;
    EditableSecondsField* trimEnd = nullptr;
};

} // namespace norvo::ui
