#pragma once

#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace norvo::ui {

class CaptionEditorState;
class CaptionNumberField;
class CaptionPreview;
class DoubleSlider;
class TextBlockEditor;

// The caption editor's right-hand pane: for the selected caption, the
// preview with its playhead slider, the words, start and duration, the
// transport buttons, and splitting and merging; without a selection, a
// prompt. Edits change the editor's copy only; the slider and the transport
// act on the model's own playhead and player.
class CaptionDetailPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 16;
    static constexpr int padding = 20;
    static constexpr int textHeight = 110;

    explicit CaptionDetailPane(CaptionEditorState& state, QWidget* parent = nullptr);

    // The widgets of the shown caption; null while no caption is selected.
    CaptionPreview* preview() const { return preview_; }
    DoubleSlider* playheadSlider() const { return slider_; }
    TextBlockEditor* textEditor() const { return text_; }
    CaptionNumberField* startField() const { return start_; }
    CaptionNumberField* durationField() const { return duration_; }
    QPushButton* splitButton() const { return split_; }
    QPushButton* mergeButton() const { return merge_; }
    QLabel* playheadLabel() const { return playhead_; }
    QLabel* prompt() const { return prompt_; }

private:
    // Builds the pane afresh when another caption (or none) is selected.
    void follow();
    QWidget* buildCaption(const TextOverlay& caption);
    QWidget* buildPrompt();
    CaptionNumberField* numberField(const TextOverlay& caption, double TextOverlay::*field,
                                    const QString& title, const QString& name);
    void refreshControls();

    CaptionEditorState& state_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    std::optional<Uuid> shownID_;
    QLabel* prompt_ = nullptr;
    CaptionPreview* preview_ = nullptr;
    DoubleSlider* slider_ = nullptr;
    TextBlockEditor* text_ = nullptr;
    CaptionNumberField* start_ = nullptr;
    CaptionNumberField* duration_ = nullptr;
    QPushButton* split_ = nullptr;
    QPushButton* merge_ = nullptr;
    QLabel* playhead_ = nullptr;
};

} // namespace norvo::ui
