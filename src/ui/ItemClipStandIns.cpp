// The looks of the item clip stand-ins: overlay, text, audio and music.

#include "ui/AudioTimelineClip.h"
#include "ui/MusicTimelineClip.h"
#include "ui/OverlayTimelineClip.h"
#include "ui/SystemColors.h"
#include "ui/TextTimelineClip.h"

namespace norvo::ui {

namespace {

// Unselected overlay, text and audio clips use hueOpacity; music never shows selection and uses
// musicOpacity.
constexpr double hueOpacity = 0.72;
constexpr double musicOpacity = 0.58;

// A selected clip takes the palette's accent colour; an unselected one takes its kind's hue
// through withOpacity at 0.72.
QColor itemFill(bool selected, const QColor& hue, const QPalette& colors) {
    return selected ? accentColor(colors) : withOpacity(hue, hueOpacity);
}

} // namespace

ClipLook OverlayTimelineClip::lookOf(const Inputs& inputs) {
    ClipLook look;
    look.fill = itemFill(inputs.selected, systemTeal(), palette());
    look.label = mediaBaseName(inputs.overlay.scene.path);
    // Overlay and text override the default labelInset of 10 (7 and 9), while audio and music keep
    // it.
    look.labelInset = 7;
    return look;
}

ClipLook TextTimelineClip::lookOf(const Inputs& inputs) {
    ClipLook look;
    look.fill = itemFill(inputs.selected, systemPurple(), palette());
    look.label = QString::fromStdString(inputs.text.text);
    look.labelInset = 9;
    return look;
}

ClipLook AudioTimelineClip::lookOf(const Inputs& inputs) {
    ClipLook look;
    look.fill = itemFill(inputs.selected, systemOrange(), palette());
    look.waveform.samples = inputs.samples;
    look.label = mediaBaseName(inputs.audio.path);
    return look;
}

ClipLook MusicTimelineClip::lookOf(const Inputs& inputs) {
    ClipLook look;
    // Music's fill ignores selection entirely.
    look.fill = withOpacity(systemGreen(), musicOpacity);
    look.waveform.samples = inputs.samples;
    // Music labels with mediaFileName, the others with mediaBaseName.
    look.label = mediaFileName(inputs.music.path);
    return look;
}

} // namespace norvo::ui
