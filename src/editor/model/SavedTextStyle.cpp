/*
 * Converts the saved text styles to and from a JSON array of objects. Decoding parses the bytes,
 * needs an array at the top, and reads each element through JsonObjectReader. The first coding or
 * library error anywhere gives none for the whole list, never a partial one. Encoding builds the
 * array from each style's fields.
 */
#include "editor/model/SavedTextStyle.h"

#include "core/files/JsonObjectReader.h"
#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"

#include <string_view>

namespace norvo::editor {

namespace {

SavedTextStyle readSavedTextStyle(const JsonObjectReader& object) {
    return SavedTextStyle{
        .id = object.uuid("id"),
        .name = object.text("name"),
        .template_ =
            object.object("template", [](const JsonObjectReader& block) { return readTextOverlay(block); }),
    };
}

} // namespace

std::optional<std::vector<SavedTextStyle>> decodeSavedTextStyles(const QByteArray& bytes) {
    try {
        // The view spans exactly bytes.size() bytes, so it does not stop at an embedded zero byte.
        const nlohmann::json document = parseJson(std::string_view(bytes.constData(), bytes.size()));
        if (!document.is_array()) return std::nullopt;
        std::vector<SavedTextStyle> styles; // not reserved from the stored length
        // Each element is read with "[i]" as its label, e.g. "[2]" for the third element.
        for (std::size_t i = 0; i < document.size(); ++i)
            styles.push_back(
                readSavedTextStyle(JsonObjectReader(document[i], "[" + std::to_string(i) + "]")));
        return styles;
    } catch (const JsonCodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> encodeSavedTextStyles(const std::vector<SavedTextStyle>& styles) {
    nlohmann::json document = nlohmann::json::array();
    for (const SavedTextStyle& style : styles)
        document.push_back(
            {{"id", style.id.toString()}, {"name", style.name}, {"template", toJson(style.template_)}});
    // Only the writing is guarded: a JsonCodingError from writeJson gives none.
    try {
        return QByteArray::fromStdString(writeJson(document, JsonLayout::compact));
    } catch (const JsonCodingError&) {
        return std::nullopt;
    }
}

} // namespace norvo::editor
