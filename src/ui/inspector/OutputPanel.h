#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;
class QLocale;
class QPushButton;

namespace norvo {
struct FramblyProject;
}

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class ColorWell;
class ValueRow;

// The Output tab: the settings of the whole finished video (canvas format,
// export preset, background colour, frame rate), the size that follows from
// them, the fixed notes on the file that will be written, a note when HDR
// material will be converted, and the button that starts the export. Every
// control writes the project through its binding; the panel calls no command
// but the export.
class OutputPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* conformNote = "Source clips are conformed to the selected frame rate.";
    static constexpr const char* hdrNoteText = "HDR sources are converted to SDR";
    static constexpr const char* privacyNote =
        "Your source files remain untouched. Frambly creates a new, social-ready video locally on this "
        "computer.";

    explicit OutputPanel(editor::AppModel& model, QWidget* parent = nullptr);

    QComboBox* formatPicker() const { return format_; }
    QComboBox* exportPresetPicker() const { return exportPreset_; }
    ColorWell* backgroundWell() const { return background_; }
    ValueRow* resolutionRow() const { return resolution_; }
    ValueRow* estimatedSizeRow() const { return estimatedSize_; }
    QComboBox* frameRatePicker() const { return frameRate_; }
    QWidget* hdrNote() const { return hdrNote_; }
    QPushButton* exportButton() const { return export_; }

    // "1080 × 1920": plain integers, no grouping.
    static QString resolutionText(int width, int height);
    // The size of a file of `bytes` in decimal units, in `locale`.
    static QString sizeText(std::int64_t bytes, const QLocale& locale);
    // Whether some scene was probed as HDR; not yet probed does not count.
    static bool hasHDRScene(const FramblyProject& project);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshOutput();
    void refreshExportButton();

    editor::AppModel& model_;
    QComboBox* format_ = nullptr;
    QComboBox* exportPreset_ = nullptr;
    ColorWell* background_ = nullptr;
    ValueRow* resolution_ = nullptr;
    ValueRow* estimatedSize_ = nullptr;
    QComboBox* frameRate_ = nullptr;
    QWidget* hdrNote_ = nullptr;
    QPushButton* export_ = nullptr;
};

} // namespace norvo::ui
