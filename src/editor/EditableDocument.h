#pragma once

#include "editor/AppModel.h"

namespace norvo::editor {

// The model's document, writable. Only the editor's commands and its model
// write the project (and the tests that set one up); the interface reads it
// through `AppModel::document()` and changes it through the commands.
inline Document& editableDocument(AppModel& model) {
    return model.document_;
}

} // namespace norvo::editor
