#pragma once

#include "editor/ports/SettingsStore.h"

#include <QSettings>

namespace norvo::editor {

// The settings store on QSettings in INI form. A Bool is stored as the text
// "true" or "false"; read back, only exactly those texts count as a Bool.
class QSettingsStore final : public SettingsStore {
public:
    // The user's settings file of the application.
    QSettingsStore();
    // A settings file of its own (tests).
    explicit QSettingsStore(const QString& iniFile);

    std::optional<QString> string(const QString& key) const override;
    std::optional<bool> boolean(const QString& key) const override;
    std::optional<QByteArray> bytes(const QString& key) const override;

    void setString(const QString& key, const QString& value) override;
    void setBoolean(const QString& key, bool value) override;
    void setBytes(const QString& key, const QByteArray& value) override;

    // Writes pending changes to the file.
    void sync();

private:
    QSettings settings_;
};

} // namespace norvo::editor
