#include "ui/SceneTimelineClip.h"

#include "ui/SystemColors.h"

namespace norvo::ui {

namespace {

constexpr double selectedOpacity = 0.48;
constexpr double unselectedOpacity = 0.2;
constexpr double thumbnailOpacity = 0.45;
constexpr double labelInset = 12;

} // namespace

ClipLook SceneTimelineClip::lookOf(const Inputs& inputs) {
    // Naming on every look keeps the object name in step with the scene, with the identifier
    // lower-cased.
    setObjectName(QStringLiteral("timeline.scene.") +
                  QString::fromStdString(inputs.scene.id.toString()).toLower());
    const QPalette& colors = palette();
    ClipLook look;
    look.fill = inputs.selected ? withOpacity(accentColor(colors), selectedOpacity)
                                : withOpacity(secondaryColor(colors), unselectedOpacity);
    look.cornerRadius = 7;
    // The thumbnail is decoded through a member that lives across calls, not a local.
    look.picture = thumbnail_.from(inputs.thumbnailData);
    look.pictureOpacity = thumbnailOpacity;
    // Only video scenes get waveform samples; other kinds leave the samples as ClipLook has them,
    // while the waveform place below is still set.
    if (inputs.scene.kind == MediaKind::video) look.waveform.samples = inputs.waveformSamples;
    look.waveformPlace = ClipLook::WaveformPlace::lowerStrip;
    look.label = mediaBaseName(inputs.scene.path);
    look.labelInset = labelInset;
    look.labelAtTop = true;
    if (inputs.selected) look.ring = accentColor(colors);
    return look;
}

} // namespace norvo::ui
