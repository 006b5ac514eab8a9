#pragma once

#include <QString>
#include <QWidget>

namespace norvo::ui {

// Holds the place of a region of the main window whose view is not built
// yet: an even background with the region's name, faint, in its middle.
class RegionPlaceholder final : public QWidget {
public:
    RegionPlaceholder(const QString& objectName, QString title, QPalette::ColorRole background,
                      QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QPalette::ColorRole background_;
};

} // namespace norvo::ui
