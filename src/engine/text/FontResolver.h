#pragma once

#include <QFont>
#include <QString>

namespace norvo::engine {

// Turns a text block's font name and weight into a font. "System" is Inter,
// with the weight chosen from the block's weight value; any other name is
// looked up as a PostScript name, then as a family name, and an unknown name
// falls back to Inter.
QFont resolveFont(const QString& fontName, double weight, double size);

// The Inter weight that the "System" font uses for a weight value: heavy from
// 0.5, bold from 0.3, medium from 0.15, regular below.
QFont::Weight systemFontWeight(double weight);

} // namespace norvo::engine
