#pragma once

#include "core/values/Enumeration.h"

namespace norvo::editor {

// The inspector tab shown; also which kind of selection the commands on the
// selection act on.
enum class Inspector { scene, overlay, text, audio, music, output };

} // namespace norvo::editor

template <> struct norvo::EnumTable<norvo::editor::Inspector> {
    using E = norvo::editor::Inspector;
    static constexpr std::array<EnumCase<E>, 6> cases{{
        {E::scene, "Scene", "Scene"},
        {E::overlay, "Overlay", "Overlay"},
        {E::text, "Text", "Text"},
        {E::audio, "Audio", "Audio"},
        {E::music, "Music", "Music"},
        {E::output, "Output", "Output"},
    }};
};
