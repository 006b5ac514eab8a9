#include "app/DesktopFontPanel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>

#include <gtest/gtest.h>

#include <vector>

namespace norvo::app {
namespace {

class DesktopFontPanelTest : public ::testing::Test {
protected:
    // Widgets need an application object. It is made once and left to the
    // end of the process: destroyed among the static objects, it takes the
    // X11 connection down after what it relies on.
    static void SetUpTestSuite() {
        if (QApplication::instance() != nullptr) return;
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }

    void SetUp() override {
        panel.setPickHandler([this](const QFont& font) { picks.push_back(font); });
    }

    // Chooses a row of one of the dialog's lists (0 family, 1 style) as a click would.
    void choose(int list, const QString& row) {
        const QList<QListView*> lists = panel.dialog()->findChildren<QListView*>();
        ASSERT_GT(lists.size(), list);
        QAbstractItemModel* rows = lists[list]->model();
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->index(r, 0).data().toString() == row) {
                lists[list]->setCurrentIndex(rows->index(r, 0));
                return;
            }
        FAIL() << row.toStdString();
    }

    DesktopFontPanel panel;
    std::vector<QFont> picks;
};

TEST_F(DesktopFontPanelTest, ShowingAFontIsNoPickAndKeepsOneNonModalPanelWithoutButtons) {
    EXPECT_EQ(panel.dialog(), nullptr);
    panel.show(QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Bold"), 30));
    QFontDialog* dialog = panel.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->testOption(QFontDialog::NoButtons));
    EXPECT_TRUE(dialog->testOption(QFontDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->currentFont().family(), "DejaVu Serif");
    EXPECT_EQ(dialog->currentFont().styleName(), "Bold");

    dialog->hide();
    panel.show(QFontDatabase::font(QStringLiteral("Inter"), QStringLiteral("Medium"), 12));
    EXPECT_EQ(panel.dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentFont().styleName(), "Medium");
    EXPECT_TRUE(picks.empty());
}

TEST_F(DesktopFontPanelTest, EachChoiceInThePanelIsOnePick) {
    panel.show(QFontDatabase::font(QStringLiteral("Inter"), QStringLiteral("Bold"), 40));
    choose(0, QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].family(), "DejaVu Sans");
    EXPECT_EQ(picks[0].pointSizeF(), 40);

    choose(1, QStringLiteral("Condensed Bold"));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1].styleName(), "Condensed Bold");

    // A handler set later takes the picks; an empty one drops them.
    std::vector<QFont> later;
    panel.setPickHandler([&](const QFont& font) { later.push_back(font); });
    choose(1, QStringLiteral("Oblique"));
    panel.setPickHandler({});
    choose(1, QStringLiteral("Bold"));
    EXPECT_EQ(picks.size(), 2u);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].styleName(), "Oblique");
}

} // namespace
} // namespace norvo::app
