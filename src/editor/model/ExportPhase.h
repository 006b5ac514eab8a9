/*
 * Names the phases of a running export and gives each phase its entry in the shared enum table,
 * with the same string in both text fields of each case.
 */
#pragma once

#include "core/values/Enumeration.h"

namespace norvo::editor {

// Phase of the running export.
enum class ExportPhase { preparing, assembling, rendering, saving, cancelling };

} // namespace norvo::editor

template <> struct norvo::EnumTable<norvo::editor::ExportPhase> {
    using E = norvo::editor::ExportPhase;
    static constexpr std::array<EnumCase<E>, 5> cases{{
        {E::preparing, "preparing", "preparing"},
        {E::assembling, "assembling", "assembling"},
        {E::rendering, "rendering", "rendering"},
        {E::saving, "saving", "saving"},
        {E::cancelling, "cancelling", "cancelling"},
    }};
};
