#pragma once

#include "core/project/FramblyProject.h"
#include "editor/AppModel.h"
#include "editor/TestScenes.h"

#include <string>
#include <vector>

namespace norvo::ui::test {

// A project of video scenes of these lengths with these text blocks and
// caption language.
inline FramblyProject captionProject(const std::vector<double>& sceneLengths, std::vector<TextOverlay> texts,
                                     std::string language = "en-US") {
    FramblyProject project = editor::AppModel::emptyProject();
    for (double length : sceneLengths)
        project.scenes.push_back(editor::test::video(length));
    project.texts = std::move(texts);
    project.captionLanguageIdentifier = std::move(language);
    return project;
}

// The words of the captions among `blocks`, in their order.
inline std::vector<std::string> captionWords(const std::vector<TextOverlay>& blocks) {
    std::vector<std::string> found;
    for (const TextOverlay& block : blocks)
        if (block.isCaption) found.push_back(block.text);
    return found;
}

} // namespace norvo::ui::test
