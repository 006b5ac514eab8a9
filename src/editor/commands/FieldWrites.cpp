/*
 * Gives the header's write templates read and edit access to the model's document project.
 */
#include "editor/commands/FieldWrites.h"

#include "editor/AppModel.h"

namespace norvo::editor {

const FramblyProject& FieldWrites::project() const {
    return model_.document().project();
}

void FieldWrites::edit(const std::function<void(FramblyProject&)>& change) {
    model_.document().project.edit(change);
}

} // namespace norvo::editor
