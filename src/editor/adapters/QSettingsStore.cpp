/*
 * Adapts QSettings in INI form to the settings store: each getter reads the raw QVariant and
 * returns a value only when its type matches, so a key holding another type reads as absent rather
 * than converted. Setters hand their values straight to QSettings, which holds them until sync or
 * its own later write.
 */
#include "editor/adapters/QSettingsStore.h"

namespace norvo::editor {

QSettingsStore::QSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Norvo"),
                QStringLiteral("Video Frambly")) {}

QSettingsStore::QSettingsStore(const QString& iniFile) : settings_(iniFile, QSettings::IniFormat) {}

std::optional<QString> QSettingsStore::string(const QString& key) const {
    const QVariant value = settings_.value(key);
    // A number or a list stored under the key gives nullopt, not its text form.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

std::optional<bool> QSettingsStore::boolean(const QString& key) const {
    const QVariant value = settings_.value(key);
    // Written in this run the value keeps its type; read from the file it is text.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    // Only these exact lowercase texts count, so "True", "1" or "yes" read from the file give
    // nullopt.
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<QByteArray> QSettingsStore::bytes(const QString& key) const {
    const QVariant value = settings_.value(key);
    if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
    return value.toByteArray();
}

void QSettingsStore::setString(const QString& key, const QString& value) {
    settings_.setValue(key, value);
}

void QSettingsStore::setBoolean(const QString& key, bool value) {
    settings_.setValue(key, value);
}

void QSettingsStore::setBytes(const QString& key, const QByteArray& value) {
    settings_.setValue(key, value);
}

void QSettingsStore::sync() {
    settings_.sync();
}

} // namespace norvo::editor
