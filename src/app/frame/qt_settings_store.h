#pragma once
// The per-user settings store on QSettings (organisation "RidgelineApp"). A value keeps its kind:
// texts are stored as they are under the key path, 32-bit integers under the key path's
// "(integers)" group, so a file-based QSettings (which forgets types) still gives back an integer
// for "Mode" and a text for "MainLeft". Key paths use "\" as the core writes them; QSettings groups
// use "/".

#include <QSettings>
#include <QString>
#include <memory>

#include "util/settings_store.h"

namespace ridgeline {

class QtSettingsStore : public SettingsStore {
public:
    // The user's own store.
    QtSettingsStore();
    // A store in an INI file (tests, portable installs).
    explicit QtSettingsStore(const QString& iniFile);

    std::optional<RegistryValue> Get(std::string_view keyPath, std::string_view name) const override;
    bool Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) override;
    bool RemoveKey(std::string_view keyPath) override;

    QSettings& Settings() { return *m_settings; }

private:
    static QString TextKey(std::string_view keyPath, std::string_view name);
    static QString IntegerKey(std::string_view keyPath, std::string_view name);

    std::unique_ptr<QSettings> m_settings;
};

}  // namespace ridgeline
