#pragma once

#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

class QWidget;

namespace norvo::ui::test {

// Lets `window` settle, saves its picture as "<name>.png" among the tests'
// screenshots and expects the file to be there.
inline void saveSettledScreenshot(QWidget* window, const char* name) {
    norvo::testing::settle();
    EXPECT_TRUE(QFileInfo::exists(norvo::testing::saveScreenshot(window, QString::fromLatin1(name))));
}

} // namespace norvo::ui::test
