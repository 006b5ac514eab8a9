#pragma once

#include "app/UrlOpener.h"

#include <QPushButton>
#include <QWidget>

class QLabel;

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// A link to a web page: its title in the link colour, opened in the browser
// when clicked.
class PageLink final : public QPushButton {
    Q_OBJECT
public:
    PageLink(const QString& title, QUrl page, const UrlOpener& open, QWidget* parent = nullptr);

    const QUrl& page() const { return page_; }

private:
    QUrl page_;
};

// The settings window's content: an "About" group naming the application and
// its version, the maker's rights notice linking the maker's home page, and
// links to the feedback page and the application's page. It changes nothing.
class AboutSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 460;
    static constexpr const char* productName = "Norvo Video Frambly";
    static constexpr const char* makerName = "Norvo Digital";

    AboutSection(const editor::AppModel& model, const UrlOpener& open, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    PageLink* rightsLink() const { return rights_; }
    PageLink* feedbackLink() const { return feedback_; }
    PageLink* websiteLink() const { return website_; }

    // "© 2025 Norvo Digital".
    static QString rightsNotice(int year);

private:
    QLabel* name_ = nullptr;
    PageLink* rights_ = nullptr;
    PageLink* feedback_ = nullptr;
    PageLink* website_ = nullptr;
};

} // namespace norvo::app
