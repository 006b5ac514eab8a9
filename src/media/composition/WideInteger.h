#pragma once

namespace norvo::media {

// A signed integer twice as wide as a media time's value: the exact products
// and quotients of values and timescales, before they are narrowed again.
__extension__ typedef __int128 Wide;

} // namespace norvo::media
