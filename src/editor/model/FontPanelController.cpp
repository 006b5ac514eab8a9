/*
 * Turns stored font descriptions into fonts and labels, and relays picks from the shared font
 * panel. font clamps the size and leaves the choice of face to the engine's resolver. displayName
 * and storedName look up the installed face behind a resolved font. orderFrontFontPanel gives the
 * panel a handler that routes picks to changeFont. The destructor clears that handler, so the
 * panel keeps no pointer to a destroyed controller.
 */
#include "editor/model/FontPanelController.h"

#include "engine/text/FontResolver.h"

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {

const QString systemName = QStringLiteral("System");

// The label word of the "System" face a weight number chooses.
QString weightWord(double weight) {
    // The engine maps the weight number to a Qt weight; every weight outside these three cases is
    // labelled Regular.
    switch (engine::systemFontWeight(weight)) {
    case QFont::ExtraBold:
        return QStringLiteral("Heavy");
    case QFont::Bold:
        return QStringLiteral("Bold");
    case QFont::Medium:
        return QStringLiteral("Medium");
    default:
        return QStringLiteral("Regular");
    }
}

} // namespace

FontPanelController::FontPanelController(std::shared_ptr<FontPanel> panel)
    : panel_(std::move(panel)), selectedFont_(font(systemName, 64, 0.3)) {}

FontPanelController::~FontPanelController() {
    if (panel_) panel_->setPickHandler({});
}

QFont FontPanelController::font(const QString& name, double size, double weight) {
    // NaN fails every comparison, so std::max could pass it through; it is caught first. A size of
    // 4 gives 8 points, and 72 stays 72.
    const double points = std::isnan(size) ? minimumSize : std::max(size, minimumSize);
    return engine::resolveFont(name, weight, points);
}

QString FontPanelController::displayName(const QString& fontName, double size, double weight) {
    if (fontName == systemName) return systemName + QLatin1Char(' ') + weightWord(weight);
    const QFont resolved = font(fontName, size, weight);
    if (const auto face = engine::installedFace(resolved); face && !face->fullName.isEmpty())
        return face->fullName;
    if (!resolved.family().isEmpty()) return resolved.family();
    return fontName;
}

QString FontPanelController::storedName(const QFont& font) {
    if (const auto face = engine::installedFace(font)) return face->postScriptName;
    return font.family();
}

void FontPanelController::orderFrontFontPanel() {
    if (!panel_) return;
    panel_->setPickHandler([this](const QFont& picked) { changeFont(picked); });
    panel_->show(selectedFont_);
}

void FontPanelController::changeFont(const QFont& picked) {
    selectedFont_ = picked;
    // A copy: the callback may replace itself, for instance by reopening the panel.
    if (const SelectionChanged callback = selectionChanged_) callback(picked);
}

} // namespace norvo::editor
