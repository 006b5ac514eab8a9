#pragma once

namespace norvo::editor {

// The clipboard format of copied timeline items: one item as JSON.
inline constexpr char timelineItemMimeType[] = "application/x-com.norvo.video-frambly.timeline-item";

} // namespace norvo::editor
