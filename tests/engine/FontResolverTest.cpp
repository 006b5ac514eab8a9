/*
 * Tests the font resolver's two directions: installedFace finds the installed face behind a QFont,
 * and resolveFont builds a QFont back from a face name. One test takes every style offered for
 * four families and checks that it comes back from its PostScript name. The other checks that
 * fonts given only a weight and italic flag land on the nearest face, and that an unknown family
 * gives no face.
 */
#include "engine/text/FontResolver.h"

#include "support/GuiApplication.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace norvo::engine;

namespace {

class FontResolverTest : public ::testing::Test {
protected:
    // QFontDatabase and QFontInfo need a GUI application to exist, so one is ensured before any
    // test of the suite runs.
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }
};

// Every face a font chooser offers of these families is found again from the
// PostScript name of its installed face.
TEST_F(FontResolverTest, EveryOfferedFaceResolvesBackFromItsPostScriptName) {
    for (const QString family : {"Inter", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        const QStringList styles = QFontDatabase::styles(family);
        // The families must be installed on the machine running the tests, or the test stops here.
        ASSERT_FALSE(styles.isEmpty()) << family.toStdString();
        for (const QString& style : styles) {
            const QFont offered = QFontDatabase::font(family, style, 24);
            const std::optional<InstalledFace> face = installedFace(offered);
            ASSERT_TRUE(face) << family.toStdString() << " " << style.toStdString();
            // The face is rebuilt from its PostScript name alone, at the same 24-point size as the
            // offered font.
            const QFont resolved = resolveFont(face->postScriptName, 0, 24);
            EXPECT_EQ(resolved.family(), family) << face->postScriptName.toStdString();
            EXPECT_EQ(resolved.styleName(), style) << face->postScriptName.toStdString();
            // QFontInfo compares the faces actually matched, not just the names asked for.
            EXPECT_EQ(QFontInfo(resolved).styleName(), QFontInfo(offered).styleName());
        }
    }
}

TEST_F(FontResolverTest, AFontWithoutAStyleNameFindsTheNearestFace) {
    struct Case {
        const char* family;
        QFont::Weight weight;
        bool italic;
        const char* postScriptName;
        const char* fullName;
    };
    const Case cases[] = {
        {"Inter", QFont::Bold, false, "Inter-Bold", "Inter Bold"},
        {"Inter", QFont::Bold, true, "Inter-BoldItalic", "Inter Bold Italic"},
        {"Inter", QFont::ExtraBold, false, "Inter-ExtraBold", "Inter Extra Bold"},
        {"Inter", QFont::Normal, false, "Inter-Regular", "Inter Regular"},
        // Of the regular and the condensed book faces, the one of normal width.
        {"DejaVu Sans", QFont::Normal, false, "DejaVuSans", "DejaVu Sans"},
        {"DejaVu Sans", QFont::Black, false, "DejaVuSans-Bold", "DejaVu Sans Bold"},
    };
    for (const Case& c : cases) {
        // No style name is set, so the face must be chosen from the weight and italic flag alone.
        QFont font{QString::fromLatin1(c.family)};
        font.setWeight(c.weight);
        font.setItalic(c.italic);
        const std::optional<InstalledFace> face = installedFace(font);
        ASSERT_TRUE(face) << c.postScriptName;
        EXPECT_EQ(face->postScriptName, c.postScriptName);
        EXPECT_EQ(face->fullName, c.fullName);
    }
    // "System" is Inter at its weight steps.
    EXPECT_EQ(installedFace(resolveFont("System", 0.35, 30))->postScriptName, "Inter-Bold");
    EXPECT_EQ(installedFace(resolveFont("System", 0.5, 30))->postScriptName, "Inter-ExtraBold");
    // An unknown family yields an empty optional instead of a fallback face.
    EXPECT_FALSE(installedFace(QFont(QStringLiteral("No Such Family"))));
}

} // namespace
