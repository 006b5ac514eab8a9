#include "engine/text/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>
#include <optional>

namespace norvo::engine {

namespace {

constexpr const char* systemFamily = "Inter";

struct FontFace {
    QString family;
    QString style;
    int weight = QFont::Normal; // OpenType weight, 100…900
    bool italic = false;
};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

QString stringProperty(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The first installed face whose `object` equals `name` exactly.
std::optional<FontFace> findFace(const char* object, const QByteArray& name) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(name.constData()));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts || fonts->nfont == 0) return std::nullopt;
    FcPattern* face = fonts->fonts[0];
    FontFace result{stringProperty(face, FC_FAMILY), stringProperty(face, FC_STYLE)};
    int value = 0;
    if (FcPatternGetInteger(face, FC_WEIGHT, 0, &value) == FcResultMatch)
        result.weight = std::clamp(FcWeightToOpenType(value), 100, 900);
    if (FcPatternGetInteger(face, FC_SLANT, 0, &value) == FcResultMatch) result.italic = value != FC_SLANT_ROMAN;
    return result;
}

std::optional<FontFace> lookUp(const QString& fontName) {
    static QMutex mutex;
    static QHash<QString, std::optional<FontFace>> known;
    QMutexLocker lock(&mutex);
    if (auto it = known.constFind(fontName); it != known.constEnd()) return *it;
    const QByteArray name = fontName.toUtf8();
    std::optional<FontFace> face = findFace(FC_POSTSCRIPT_NAME, name);
    if (!face) {
        face = findFace(FC_FAMILY, name);
        if (face) *face = FontFace{face->family}; // a family name takes the family's regular face
    }
    known.insert(fontName, face);
    return face;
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

QFont::Weight systemFontWeight(double weight) {
    if (weight >= 0.5) return QFont::ExtraBold;
    if (weight >= 0.3) return QFont::Bold;
    if (weight >= 0.15) return QFont::Medium;
    return QFont::Normal;
}

QFont resolveFont(const QString& fontName, double weight, double size) {
    if (fontName != QLatin1String("System")) {
        if (std::optional<FontFace> face = lookUp(fontName)) {
            QFont font = makeFont(face->family, size);
            font.setWeight(static_cast<QFont::Weight>(face->weight));
            font.setItalic(face->italic);
            if (!face->style.isEmpty()) font.setStyleName(face->style);
            return font;
        }
        return makeFont(systemFamily, size);
    }
    QFont font = makeFont(systemFamily, size);
    font.setWeight(systemFontWeight(weight));
    return font;
}

} // namespace norvo::engine
