#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace norvo::engine {

// Turns a text block's font name and weight into a font. "System" is Inter,
// with the weight chosen from the block's weight value; any other name is
// looked up as a PostScript name, then as a family name, and an unknown name
// falls back to Inter.
QFont resolveFont(const QString& fontName, double weight, double size);

// The names fontconfig gives one installed face.
struct InstalledFace {
    QString postScriptName; // "DejaVuSans-Bold"
    QString fullName;       // "DejaVu Sans Bold"
};

// The installed face a font stands for: the same lookup as `resolveFont`, run
// the other way. Of the faces that carry the font's family name, the one with
// the font's style name wins, else the nearest in slant, weight and width.
// `resolveFont` of the face's PostScript name gives that face back. None when
// no installed face carries the family name.
std::optional<InstalledFace> installedFace(const QFont& font);

// The Inter weight that the "System" font uses for a weight value: heavy from
// 0.5, bold from 0.3, medium from 0.15, regular below.
QFont::Weight systemFontWeight(double weight);

} // namespace norvo::engine
