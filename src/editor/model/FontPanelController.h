#pragma once

#include "editor/ports/FontPanel.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

namespace norvo::editor {

// Connects text blocks to the shared font panel, and turns a block's stored
// font (a name, a size and a weight number) into a font and into the label of
// the text inspector's font row.
//
// A stored name is "System", which stands for Inter with the face chosen by
// the weight (heavy from 0.5, bold from 0.3, medium from 0.15, regular below),
// or the PostScript name of an installed face; the weight means nothing for
// other names. A name no installed face has stands for regular Inter.
class FontPanelController {
public:
    using SelectionChanged = std::function<void(const QFont& font)>;

    static constexpr double minimumSize = 8;
    static constexpr double maximumPickedSize = 400;

    // `panel` may be empty: then nothing shows and nothing is picked.
    explicit FontPanelController(std::shared_ptr<FontPanel> panel);
    // Stops the panel's picks from reaching this controller.
    ~FontPanelController();
    FontPanelController(const FontPanelController&) = delete;
    FontPanelController& operator=(const FontPanelController&) = delete;

    // The font of a stored description, at least 8 points (a size that is not
    // a number counts as 8); no upper bound.
    static QFont font(const QString& name, double size, double weight);
    // "System" and the weight's word ("System Bold"), or the full name of the
    // installed face the name stands for, else its family, else the name.
    static QString displayName(const QString& fontName, double size, double weight);
    // The name under which a picked font is stored: the PostScript name of
    // the installed face it draws with, so that `font` finds that face again;
    // its family when no installed face carries that family.
    static QString storedName(const QFont& font);

    // The font the panel shows.
    const QFont& selectedFont() const { return selectedFont_; }
    void setSelectedFont(QFont font) { selectedFont_ = std::move(font); }
    // Called after each font picked in the panel, until replaced; it stays set
    // after the panel closes.
    void setSelectionChanged(SelectionChanged callback) { selectionChanged_ = std::move(callback); }

    // Shows the panel on the selected font, brought to the front, and sends
    // its picks to `changeFont`.
    void orderFrontFontPanel();
    // A font the user picked in the panel becomes the selected font and goes
    // to the callback.
    void changeFont(const QFont& picked);

private:
    std::shared_ptr<FontPanel> panel_;
    QFont selectedFont_;
    SelectionChanged selectionChanged_;
};

} // namespace norvo::editor
