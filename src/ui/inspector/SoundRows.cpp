/*
 * Creates the sound rows once in add, which makes every widget, wires the three time fields to
 * their bindings and stacks the rows in a fixed order. Afterwards the panel keeps them current
 * through showFile, limitTrims and showSound, each of which works through the widget pointers that
 * add filled in.
 */
#include "ui/inspector/SoundRows.h"

#include "core/project/Trims.h"
#include "editor/analysis/AudioWaveform.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/WaveformCard.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"
#include "ui/widgets/WaveformView.h"

#include <QVBoxLayout>

#include <utility>

namespace norvo::ui {

SoundRows SoundRows::add(QVBoxLayout* stack, editor::AppModel& model, const QString& missingText,
                         Binding<double> start, Binding<double> trimStart, Binding<double> trimEnd) {
    SoundRows rows;
    rows.fileName = new LineLimitedLabel(nameLines);
    rows.fileName->setObjectName(QStringLiteral("fileName"));
    rows.fileName->setFont(headlineFont(rows.fileName->font()));
    rows.waveform = new WaveformCard;
    rows.meter = new AudioPeakMeter;
    rows.missing = new MissingMediaBanner(missingText, model);

    rows.start = InspectorLayout::startField(model, std::move(start));
    // The trims' ranges follow each other at every `limitTrims`.
    rows.trimStart = InspectorLayout::durationField(std::move(trimStart), 0, 0);
    rows.trimEnd = InspectorLayout::durationField(std::move(trimEnd), 0, 0);

    stack->addWidget(rows.fileName);
    stack->addWidget(rows.waveform);
    stack->addWidget(rows.meter);
    stack->addWidget(rows.missing);
    stack->addWidget(new ValueRow(QStringLiteral("Timeline start"), rows.start));
    stack->addWidget(new ValueRow(QStringLiteral("Trim start"), rows.trimStart));
    stack->addWidget(new ValueRow(QStringLiteral("Trim end"), rows.trimEnd));
    return rows;
}

void SoundRows::showFile(const std::string& path, bool fileMissing) const {
    fileName->setText(mediaFileName(path));
    missing->setVisible(fileMissing);
}

void SoundRows::limitTrims(double sourceDuration, double startTrim, double endTrim) const {
    // Each trim's ceiling depends on the other trim's current value. With a 10 s source and an end
    // trim of 2 s, the start trim may go up to 7.95 s.
    trimStart->setBounds(0, largestTrim(sourceDuration, endTrim));
    trimEnd->setBounds(0, largestTrim(sourceDuration, startTrim));
}

void SoundRows::showSound(const editor::SoundShape& sound, double volume) const {
    // The sample comparison skips setWaveform when the panel refreshes for some other reason and
    // the sound is unchanged.
    if (waveform->view()->waveform().samples != sound.samples)
        waveform->view()->setWaveform({sound.samples, {}, 1});
    // The meter is updated on every call, because the volume can change while the samples stay the
    // same.
    meter->setInputs(sound.truePeak, volume);
}

} // namespace norvo::ui
