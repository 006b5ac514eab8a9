// Texts from files as the interface shows them: file names in a row's length,
// alert texts in a screen's.

#include "ui/widgets/ShownText.h"
#include "ui/widgets/MediaNames.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

TEST(ShownText, FileNamesAreShownInARowsLength) {
    // A million-character name; the expected shortened name is still 100 characters long.
    const std::string longName = "Beach " + std::string(1'000'000, 'z') + " sunset.final.mov";
    struct Case {
        const char* name;
        std::string path;
        QString fileName;
        QString baseName;
    };
    // Long names come out at 100 characters, cut in the middle with 50 before the ellipsis and 49
    // after. For example, "Beach " plus 44 z, then the ellipsis, then 32 z and "
    // sunset.final.mov". Only the last extension is dropped from the base name.
    const Case cases[] = {
        {"a short path", "/media/clip.final.mov", "clip.final.mov", "clip.final"},
        {"no folder", "clip.mov", "clip.mov", "clip"},
        {"no extension", "/media/README", "README", "README"},
        {"a long name", "/media/" + longName,
         "Beach " + QString(44, u'z') + QStringLiteral("\u2026") + QString(32, u'z') + " sunset.final.mov",
         "Beach " + QString(44, u'z') + QStringLiteral("\u2026") + QString(36, u'z') + " sunset.final"},
        {"a long path with no slash", std::string(3'000'000, 'p') + ".mp4",
         QString(50, u'p') + QStringLiteral("\u2026") + QString(45, u'p') + ".mp4",
         QString(50, u'p') + QStringLiteral("\u2026") + QString(49, u'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mediaFileName(c.path), c.fileName);
        EXPECT_EQ(mediaBaseName(c.path), c.baseName);
    }
}

TEST(ShownText, AlertTextsKeepTheirLinesShortAndFew) {
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("line %1").arg(i);
    QStringList kept = many.mid(0, 11);
    // Forty lines become the first 11 plus a count of the other 29.
    kept << QStringLiteral("(29 more lines)");
    const QString longLine =
        QStringLiteral("The file \u201C") + QString(5'000'000, u'a') + QStringLiteral("\u201D");
    // The five-million-character line is cut in the middle, keeping 44 characters before the
    // ellipsis and 34 after, the closing quote included.
    const QString shownLine = QStringLiteral("The file \u201C") + QString(34, u'a') +
                              QStringLiteral("\u2026") + QString(33, u'a') + QStringLiteral("\u201D");
    // Five lines of 350 characters each. The expected text keeps three whole and cuts the fourth
    // to 150 characters, 75 before the ellipsis and 74 after, so the shown lines total 1200
    // characters. The fifth line is only counted.
    const QString words = QStringLiteral("word ").repeated(70);
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"a short alert", QStringLiteral("2 media files are missing.\n\u201Ca.mp4\u201D (scene 1)"),
         QStringLiteral("2 media files are missing.\n\u201Ca.mp4\u201D (scene 1)")},
        {"twelve lines", many.mid(0, 12).join(u'\n'), many.mid(0, 12).join(u'\n')},
        {"forty lines", many.join(u'\n'), kept.join(u'\n')},
        {"a line of five million characters", QStringLiteral("Not read:\n") + longLine,
         QStringLiteral("Not read:\n") + shownLine},
        {"lines that together are too long", QStringList(5, words).join(u'\n'),
         QStringList{words, words, words,
                     QStringLiteral("word ").repeated(15) + QStringLiteral("\u2026ord ") +
                         QStringLiteral("word ").repeated(14),
                     QStringLiteral("(1 more line)")}
             .join(u'\n')},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownAlertText(c.text), c.shown);
    }
}

} // namespace
} // namespace norvo::ui
