#pragma once

namespace norvo::ui::test {

// The four kinds of item a timeline shows on its item tracks.
enum class ItemKind { overlay, text, audio, music };

inline const char* nameOf(ItemKind kind) {
    switch (kind) {
    case ItemKind::overlay:
        return "overlay";
    case ItemKind::text:
        return "text";
    case ItemKind::audio:
        return "audio";
    case ItemKind::music:
        return "music";
    }
    return "?";
}

constexpr ItemKind everyItemKind[] = {ItemKind::overlay, ItemKind::text, ItemKind::audio, ItemKind::music};

} // namespace norvo::ui::test
