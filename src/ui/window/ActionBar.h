#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class OneLineLabel;

// The bar across the top of the window: the project's title on the left, the
// commands that add media, text and sound, record a voice-over, save and
// export on the right. It keeps no state: labels and enabling follow the
// model, and every entry calls one model command.
class ActionBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 48;
    static constexpr int sidePadding = 14;
    static constexpr int spacing = 10;

    explicit ActionBar(editor::AppModel& model, QWidget* parent = nullptr);

    OneLineLabel* titleLabel() const { return title_; }
    QToolButton* addMediaButton() const { return addMedia_; }
    QMenu* addMediaMenu() const { return addMediaMenu_; }
    QToolButton* addTextButton() const { return addText_; }
    QMenu* addTextMenu() const { return addTextMenu_; }
    QAction* exportCaptionsAction() const { return exportCaptions_; }
    QToolButton* addAudioButton() const { return addAudio_; }
    QToolButton* addMusicButton() const { return addMusic_; }
    QToolButton* voiceOverButton() const { return voiceOver_; }
    QToolButton* saveButton() const { return save_; }
    // One of the two shows: Stop Export while an export runs, else Export.
    QPushButton* exportButton() const { return export_; }
    QPushButton* stopExportButton() const { return stopExport_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildAddMediaMenu();
    void buildAddTextMenu();
    QToolButton* addButton(const QString& title, const QString& icon);
    void follow();
    void tintIcons();
    // Red while the button stops a recording.
    void tintVoiceOver();

    editor::AppModel& model_;
    OneLineLabel* title_ = nullptr;
    QToolButton* addMedia_ = nullptr;
    QMenu* addMediaMenu_ = nullptr;
    QToolButton* addText_ = nullptr;
    QMenu* addTextMenu_ = nullptr;
    QAction* exportCaptions_ = nullptr;
    QToolButton* addAudio_ = nullptr;
    QToolButton* addMusic_ = nullptr;
    QToolButton* voiceOver_ = nullptr;
    QToolButton* save_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* stopExport_ = nullptr;
    bool isRecordingShown_ = false;
};

} // namespace norvo::ui
