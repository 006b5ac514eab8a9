#pragma once

namespace norvo::ui {

// An edit of the Edit menu as a text input performs it.
enum class TextEdit { cut, copy, paste, remove, selectAll };

// Applies `edit` to the text input that has the keyboard focus (a line edit,
// the entry of a spin box or editable combo box, a text view) and returns
// true; returns false, doing nothing, when no text input has the focus.
bool editFocusedText(TextEdit edit);

// Whether a text input has the keyboard focus.
bool textInputHasFocus();

} // namespace norvo::ui
