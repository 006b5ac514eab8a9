#pragma once

namespace norvo {

// The two pieces of an item cut in two: the leading piece keeps the item's
// identifier, the trailing piece is a copy with a new one.
template <class Item> struct CutPieces {
    Item leading;
    Item trailing;
};

} // namespace norvo
