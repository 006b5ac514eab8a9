#pragma once

namespace norvo::media {

// The colour tags of video pictures, with the code points that files and
// bitstreams store (ITU-T H.273). A tag not named here keeps its code point.
enum class ColorPrimaries : int { bt709 = 1, unspecified = 2, bt2020 = 9 };

enum class TransferFunction : int {
    bt709 = 1,
    unspecified = 2,
    smpte2084 = 16,  // PQ
    aribStdB67 = 18, // HLG
};

enum class YCbCrMatrix : int { bt709 = 1, unspecified = 2, bt2020NonConstant = 9, bt2020Constant = 10 };

enum class ColorRange : int { unspecified = 0, limited = 1, full = 2 };

} // namespace norvo::media
