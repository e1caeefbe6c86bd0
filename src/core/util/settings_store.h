#pragma once
// The per-user settings store: named values, each text or a 32-bit integer. The desktop program
// keeps them with QSettings; the command-line tool and the tests use the stores below.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ridgeline {

using RegistryValue = std::variant<std::string, std::int32_t>;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or nullopt when the key or value is missing or unreadable.
    virtual std::optional<RegistryValue> Get(std::string_view keyPath, std::string_view name) const = 0;
    virtual bool Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) = 0;
    virtual bool RemoveKey(std::string_view keyPath) = 0;
};

// The program's key.
inline constexpr std::string_view kSettingsKey = "Software\\RidgelineApp";

// The stored text (cut at the first NUL, trailing blanks trimmed) or integer; `defaultValue` when the
// value is missing. Never fails.
RegistryValue ReadRegistry(const SettingsStore& store, std::string_view keyPath, std::string_view name,
                           const RegistryValue& defaultValue);
// Convenience forms that also apply the default when the stored kind differs.
std::string ReadRegistryText(const SettingsStore& store, std::string_view name, std::string_view defaultValue);
std::int32_t ReadRegistryLong(const SettingsStore& store, std::string_view name, std::int32_t defaultValue);
int WriteRegistryText(SettingsStore& store, std::string_view keyPath, std::string_view name, std::string_view text);
int WriteRegistryLong(SettingsStore& store, std::string_view keyPath, std::string_view name, std::int32_t value);
int DeleteRegistryKey(SettingsStore& store, std::string_view keyPath);

// Kept in memory only (tests, one-shot command-line runs).
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<RegistryValue> Get(std::string_view keyPath, std::string_view name) const override;
    bool Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) override;
    bool RemoveKey(std::string_view keyPath) override;

protected:
    // key path -> (value name -> value)
    std::map<std::string, std::map<std::string, RegistryValue>, std::less<>> m_keys;
};

// A text file of "[key path]" sections with "name=s:text" and "name=i:number" lines, rewritten
// crash-safely on every change. Unreadable lines are ignored.
class FileSettingsStore : public MemorySettingsStore {
public:
    explicit FileSettingsStore(std::string path);
    bool Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) override;
    bool RemoveKey(std::string_view keyPath) override;
    const std::string& Path() const { return m_path; }

private:
    void Load();
    bool Save() const;
    std::string m_path;
};

// The documented values with their defaults.
struct MainWindowPlacement {
    std::int32_t Left = 300, Top = 300, Width = 7000, Height = 5000;  // twips
};
MainWindowPlacement ReadMainWindowPlacement(const SettingsStore& store);
void WriteMainWindowPlacement(SettingsStore& store, const MainWindowPlacement& placement);

// The encoder choices, held in memory in these types.
struct EncoderSettings {
    std::int16_t RotaryEncoder = 0;
    std::int16_t LinearEncoder = 0;
    bool TracerUseHardware = true;     // TRUse "Y"
    bool TracerRotaryReversed = false; // TRRFwd "N" means reversed
    std::int16_t TracerRotaryRes = 0;
    std::int16_t TracerLinearRes = 0;
    bool UseLinearOffset = false;      // LOUse
    float LinearOffset = 0;            // LOff; only its whole part is read back
    bool operator==(const EncoderSettings&) const = default;
};
// OnStartUp true reads the eight values into `enc`, false writes them.
void EncoderOptions(SettingsStore& store, bool onStartUp, EncoderSettings& enc);

}  // namespace ridgeline
