#pragma once

#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {

// A text look the user saved under a name, to apply to other text blocks.
struct SavedTextStyle {
    Uuid id;
    std::string name;
    TextOverlay template_; // the whole block the style was saved from

    friend bool operator==(const SavedTextStyle&, const SavedTextStyle&) = default;
};

// The styles stored as a JSON array of {"id", "name", "template"} objects;
// none when the bytes do not decode as a whole.
std::optional<std::vector<SavedTextStyle>> decodeSavedTextStyles(const QByteArray& bytes);

// The styles as that array, compact; none when a template holds a number that
// is not finite, which no JSON can carry.
std::optional<QByteArray> encodeSavedTextStyles(const std::vector<SavedTextStyle>& styles);

} // namespace norvo::editor
