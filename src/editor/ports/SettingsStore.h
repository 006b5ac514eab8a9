#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace norvo::editor {

// The user's per-user settings: strings, Booleans and bytes under string keys.
// Each reader gives a value only when the stored one has that type.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual std::optional<bool> boolean(const QString& key) const = 0;
    virtual std::optional<QByteArray> bytes(const QString& key) const = 0;

    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setBoolean(const QString& key, bool value) = 0;
    virtual void setBytes(const QString& key, const QByteArray& value) = 0;
};

} // namespace norvo::editor
