#pragma once

namespace norvo::testing {

// The widget tests' application object, made once for the test program: the
// Fusion style and the DejaVu Sans font, so that sizes and pixels do not
// depend on the machine's desktop settings.
void ensureWidgetApplication();

// Runs what the event loop would before a picture is taken: posted events
// and what they post in turn, such as a pending layout.
void settle();

} // namespace norvo::testing
