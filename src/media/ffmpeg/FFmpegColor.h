/*
 * Converts colour tags between the media layer and FFmpeg by plain casts. The casts are correct
 * because both enumerations use the H.273 code points. The static_asserts check that for the
 * values the code relies on: BT.709, BT.2020, PQ, HLG, the unspecified tags and both ranges.
 * Enumerators not listed there are cast just the same, with no check, so a new tag must share
 * FFmpeg's number or be added to the checks.
 */
#pragma once

// The media layer's colour tags as FFmpeg spells them, and back: both use the
// code points of ITU-T H.273. For the media layer's own sources only.

#include "media/composition/ColorTags.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace norvo::media {

// The build fails if any of these tags ever differs from FFmpeg's number for it.
static_assert(static_cast<int>(ColorPrimaries::bt709) == AVCOL_PRI_BT709 &&
              static_cast<int>(ColorPrimaries::unspecified) == AVCOL_PRI_UNSPECIFIED &&
              static_cast<int>(ColorPrimaries::bt2020) == AVCOL_PRI_BT2020);
static_assert(static_cast<int>(TransferFunction::bt709) == AVCOL_TRC_BT709 &&
              static_cast<int>(TransferFunction::unspecified) == AVCOL_TRC_UNSPECIFIED &&
              static_cast<int>(TransferFunction::smpte2084) == AVCOL_TRC_SMPTE2084 &&
              static_cast<int>(TransferFunction::aribStdB67) == AVCOL_TRC_ARIB_STD_B67);
static_assert(static_cast<int>(YCbCrMatrix::bt709) == AVCOL_SPC_BT709 &&
              static_cast<int>(YCbCrMatrix::unspecified) == AVCOL_SPC_UNSPECIFIED &&
              static_cast<int>(YCbCrMatrix::bt2020NonConstant) == AVCOL_SPC_BT2020_NCL &&
              static_cast<int>(YCbCrMatrix::bt2020Constant) == AVCOL_SPC_BT2020_CL);
static_assert(static_cast<int>(ColorRange::unspecified) == AVCOL_RANGE_UNSPECIFIED &&
              static_cast<int>(ColorRange::limited) == AVCOL_RANGE_MPEG &&
              static_cast<int>(ColorRange::full) == AVCOL_RANGE_JPEG);

// A value FFmpeg does not know passes through unchanged; nothing here checks its range.
inline AVColorPrimaries toFFmpeg(ColorPrimaries tag) {
    return static_cast<AVColorPrimaries>(tag);
}
inline AVColorTransferCharacteristic toFFmpeg(TransferFunction tag) {
    return static_cast<AVColorTransferCharacteristic>(tag);
}
inline AVColorSpace toFFmpeg(YCbCrMatrix tag) {
    return static_cast<AVColorSpace>(tag);
}
inline AVColorRange toFFmpeg(ColorRange tag) {
    return static_cast<AVColorRange>(tag);
}

inline ColorPrimaries fromFFmpeg(AVColorPrimaries tag) {
    return static_cast<ColorPrimaries>(tag);
}
inline TransferFunction fromFFmpeg(AVColorTransferCharacteristic tag) {
    return static_cast<TransferFunction>(tag);
}
inline YCbCrMatrix fromFFmpeg(AVColorSpace tag) {
    return static_cast<YCbCrMatrix>(tag);
}
inline ColorRange fromFFmpeg(AVColorRange tag) {
    return static_cast<ColorRange>(tag);
}

} // namespace norvo::media
