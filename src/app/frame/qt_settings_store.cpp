/*
 * Maps the core's key paths and value names onto a QSettings store and keeps each value's kind by
 * its key: a text sits under the group itself, an integer under the group's "(integers)" subgroup.
 * Set writes one kind and removes the other, so Get finds at most one. Each write is synced and
 * reports the store's status.
 */
#include "app/frame/qt_settings_store.h"

namespace ridgeline {

namespace {

// Backslashes become QSettings group separators, so "A\B" gives "A/B".
QString GroupOf(std::string_view keyPath) {
    QString group = QString::fromStdString(std::string(keyPath));
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("RidgelineApp"), QStringLiteral("Ridgeline"))) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString QtSettingsStore::TextKey(std::string_view keyPath, std::string_view name) {
    return GroupOf(keyPath) + QLatin1Char('/') + QString::fromStdString(std::string(name));
}

QString QtSettingsStore::IntegerKey(std::string_view keyPath, std::string_view name) {
    return GroupOf(keyPath) + QStringLiteral("/(integers)/") + QString::fromStdString(std::string(name));
}

// The integer key is tried first. A stored value that is not a number, or falls outside 32 bits,
// gives no value without falling back to the text key.
std::optional<RegistryValue> QtSettingsStore::Get(std::string_view keyPath, std::string_view name) const {
    const QString intKey = IntegerKey(keyPath, name);
    if (m_settings->contains(intKey)) {
        bool ok = false;
        const qlonglong v = m_settings->value(intKey).toLongLong(&ok);
        if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return RegistryValue(static_cast<std::int32_t>(v));
    }
    const QString textKey = TextKey(keyPath, name);
    if (!m_settings->contains(textKey)) return std::nullopt;
    const QVariant v = m_settings->value(textKey);
    // A text key holding something that cannot become a string gives no value.
    if (!v.canConvert<QString>()) return std::nullopt;
    return RegistryValue(v.toString().toStdString());
}

// Writing one kind removes the other kind's key, so a name never has both.
bool QtSettingsStore::Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        m_settings->remove(IntegerKey(keyPath, name));
        m_settings->setValue(TextKey(keyPath, name), QString::fromStdString(*text));
    } else {
        m_settings->remove(TextKey(keyPath, name));
        m_settings->setValue(IntegerKey(keyPath, name), std::get<std::int32_t>(value));
    }
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// Removes the whole group, with every text and integer value under it.
bool QtSettingsStore::RemoveKey(std::string_view keyPath) {
    m_settings->remove(GroupOf(keyPath));
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace ridgeline
