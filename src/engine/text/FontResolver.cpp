/*
 * Maps font names to Qt fonts and Qt fonts back to installed faces through fontconfig. Both lookUp
 * and installedFace query fontconfig under one shared mutex and keep every answer, misses
 * included, in function-static hashes for the rest of the process. resolveFont tries a PostScript
 * name, then a family name, then falls back to Inter. installedFace lists the faces of the font's
 * family and keeps the nearest by style name, slant, weight and width.
 */
#include "engine/text/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

namespace norvo::engine {

namespace {

// Family used for "System" and for any name fontconfig does not know.
constexpr const char* systemFamily = "Inter";

struct FontFace {
    QString family;
    QString style;
    int weight = QFont::Normal; // OpenType weight, 100…900
    bool italic = false;
};

// These deleters let unique_ptr free fontconfig objects on every return path.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Fontconfig is called under one lock, and the answers are kept.
QMutex& fontconfigMutex() {
    // A function-local static, built on first use and shared by both caches.
    static QMutex mutex;
    return mutex;
}

QString stringProperty(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    // A non-match or null value gives an empty string; callers treat empty as absent, and
    // styleRank stops at it.
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int openTypeWeight(FcPattern* pattern) {
    int value = 0;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &value) != FcResultMatch) return QFont::Normal;
    // A missing weight counts as regular (400); a present one is converted from fontconfig's scale
    // and clamped to 100…900.
    return std::clamp(FcWeightToOpenType(value), 100, 900);
}

bool isItalic(FcPattern* pattern) {
    int value = 0;
    // Any slant other than roman counts as italic, oblique included.
    return FcPatternGetInteger(pattern, FC_SLANT, 0, &value) == FcResultMatch && value != FC_SLANT_ROMAN;
}

// The installed faces whose `object` has `name` among its values.
std::unique_ptr<FcFontSet, FontSetDeleter> listFaces(const char* object, const QByteArray& name,
                                                     FcObjectSet* objects) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern) return nullptr;
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(name.constData()));
    return std::unique_ptr<FcFontSet, FontSetDeleter>(FcFontList(nullptr, pattern.get(), objects));
}

// The first installed face whose `object` equals `name` exactly.
std::optional<FontFace> findFace(const char* object, const QByteArray& name) {
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr));
    if (!objects) return std::nullopt;
    const auto fonts = listFaces(object, name, objects.get());
    if (!fonts || fonts->nfont == 0) return std::nullopt;
    // The first face in fontconfig's listing order is taken.
    FcPattern* face = fonts->fonts[0];
    return FontFace{stringProperty(face, FC_FAMILY), stringProperty(face, FC_STYLE), openTypeWeight(face),
                    isItalic(face)};
}

std::optional<FontFace> lookUp(const QString& fontName) {
    // Misses are stored too, so an unknown name is queried only once.
    static QHash<QString, std::optional<FontFace>> known;
    QMutexLocker lock(&fontconfigMutex());
    if (auto it = known.constFind(fontName); it != known.constEnd()) return *it;
    const QByteArray name = fontName.toUtf8();
    std::optional<FontFace> face = findFace(FC_POSTSCRIPT_NAME, name);
    if (!face) {
        face = findFace(FC_FAMILY, name);
        // Only the family survives, so the font gets the defaults: regular weight, upright, and no
        // style name.
        if (face) *face = FontFace{face->family}; // a family name takes the family's regular face
    }
    known.insert(fontName, face);
    return face;
}

// Where `style` stands among the face's style names: 0 for its own name, more
// for an alternative one, INT_MAX when it has no such name.
int styleRank(FcPattern* face, const QString& style) {
    // Walks the indexed style values until one is missing.
    for (int index = 0;; ++index) {
        const QString name = stringProperty(face, FC_STYLE, index);
        if (name.isEmpty()) return INT_MAX;
        if (name == style) return index;
    }
}

std::optional<InstalledFace> findInstalledFace(const QFont& font) {
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME, FC_FULLNAME, nullptr));
    if (!objects) return std::nullopt;
    const auto fonts = listFaces(FC_FAMILY, font.family().toUtf8(), objects.get());
    if (!fonts) return std::nullopt;
    const QString style = font.styleName();
    // A stretch of 0 means unset in Qt and is treated as Unstretched (100).
    const int width = font.stretch() > 0 ? font.stretch() : static_cast<int>(QFont::Unstretched);
    using Distance = std::tuple<int, bool, int, int>;
    std::optional<Distance> nearest;
    std::optional<InstalledFace> found;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* face = fonts->fonts[i];
        const QString postScriptName = stringProperty(face, FC_POSTSCRIPT_NAME);
        // A face without a PostScript name is skipped.
        if (postScriptName.isEmpty()) continue; // resolveFont could not find it again
        int faceWidth = FC_WIDTH_NORMAL;
        // A face without a width value counts as normal width.
        FcPatternGetInteger(face, FC_WIDTH, 0, &faceWidth);
        const Distance distance{style.isEmpty() ? 0 : styleRank(face, style), isItalic(face) != font.italic(),
                                std::abs(openTypeWeight(face) - font.weight()), std::abs(faceWidth - width)};
        // Strictly nearer only, so the earliest listed face wins a tie.
        if (nearest && !(distance < *nearest)) continue;
        nearest = distance;
        found = InstalledFace{postScriptName, stringProperty(face, FC_FULLNAME)};
    }
    return found;
}

QFont makeFont(const QString& family, double size) {
    QFont font(family);
    font.setPointSizeF(size);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

std::optional<InstalledFace> installedFace(const QFont& font) {
    static QHash<QString, std::optional<InstalledFace>> known;
    // The key holds all five font properties that findInstalledFace reads.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(font.family(), font.styleName())
                            .arg(font.weight())
                            .arg(font.italic() ? 1 : 0)
                            .arg(font.stretch());
    QMutexLocker lock(&fontconfigMutex());
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    std::optional<InstalledFace> face = findInstalledFace(font);
    known.insert(key, face);
    return face;
}

QFont::Weight systemFontWeight(double weight) {
    // E.g. 0.3 gives Bold and 0.29 Medium; NaN fails every test and gives Normal.
    if (weight >= 0.5) return QFont::ExtraBold;
    if (weight >= 0.3) return QFont::Bold;
    if (weight >= 0.15) return QFont::Medium;
    return QFont::Normal;
}

QFont resolveFont(const QString& fontName, double weight, double size) {
    // Only the exact spelling "System" takes the weight-based path.
    if (fontName != QLatin1String("System")) {
        if (std::optional<FontFace> face = lookUp(fontName)) {
            QFont font = makeFont(face->family, size);
            font.setWeight(static_cast<QFont::Weight>(face->weight));
            font.setItalic(face->italic);
            // The style name is set only when the face has one, so a family-only match is chosen
            // by weight and slant.
            if (!face->style.isEmpty()) font.setStyleName(face->style);
            return font;
        }
        // An unknown name gets regular Inter, and the weight argument is ignored.
        return makeFont(systemFamily, size);
    }
    QFont font = makeFont(systemFamily, size);
    font.setWeight(systemFontWeight(weight));
    return font;
}

} // namespace norvo::engine
