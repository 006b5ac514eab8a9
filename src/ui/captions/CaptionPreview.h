#pragma once

#include <QWidget>

namespace norvo::ui {

class CaptionEditorState;
class PreviewTextLayer;

// The caption editor's picture: the model's player fitted into the canvas
// proportions inside a black rounded frame, with the project's titles and
// then the editor's own captions drawn over it at the model's playhead, so a
// caption shows as it is edited, before it is applied.
class CaptionPreview final : public QWidget {
public:
    static constexpr int height = 185;
    static constexpr double cornerRadius = 8;

    explicit CaptionPreview(CaptionEditorState& state, QWidget* parent = nullptr);

    PreviewTextLayer* textLayer() const { return texts_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTexts();

    CaptionEditorState& state_;
    PreviewTextLayer* texts_;
};

} // namespace norvo::ui
