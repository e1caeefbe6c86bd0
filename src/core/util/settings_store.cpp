/*
 * Holds the per-user values in two kinds of store and reads or writes a few groups of them.
 * MemorySettingsStore keeps a map from key path to value name to value. FileSettingsStore extends
 * it by loading its file once in the constructor and rewriting the whole file after each Set or
 * RemoveKey. The free Read functions apply a default when a value is missing, and the Write
 * functions turn the stores' success flags into 0 for success and 1 for failure. Window placement
 * and encoder choices are stored as text under the program's key and read back through SafeLong
 * and SafeSingle.
 */
#include "util/settings_store.h"

#include <cmath>
#include <sstream>

#include "util/file_io.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// The documented text values read through here keep only their part before a NUL, trailing blanks cut.
std::string CleanText(const std::string& s) { return TrimRight(s.substr(0, s.find('\0'))); }

// Six significant digits, as the value has always been stored.
std::string FormatFloat(float v) { return SignificantText(v, 6); }

}  // namespace

RegistryValue ReadRegistry(const SettingsStore& store, std::string_view keyPath, std::string_view name,
                           const RegistryValue& defaultValue) {
    auto v = store.Get(keyPath, name);
    if (!v) return defaultValue;
    // Only text is cleaned: stored "abc  " followed by a NUL and more bytes reads as "abc".
    // Integers come back as stored.
    if (auto* s = std::get_if<std::string>(&*v)) return CleanText(*s);
    return *v;
}

std::string ReadRegistryText(const SettingsStore& store, std::string_view name, std::string_view defaultValue) {
    // When the name holds an integer, get_if fails and the default text is returned.
    auto v = ReadRegistry(store, kSettingsKey, name, std::string(defaultValue));
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::string(defaultValue);
}

std::int32_t ReadRegistryLong(const SettingsStore& store, std::string_view name, std::int32_t defaultValue) {
    auto v = ReadRegistry(store, kSettingsKey, name, defaultValue);
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    return defaultValue;
}

int WriteRegistryText(SettingsStore& store, std::string_view keyPath, std::string_view name, std::string_view text) {
    // Returns 0 on success and 1 on failure, the reverse of the store's bool.
    return store.Set(keyPath, name, std::string(text)) ? 0 : 1;
}

int WriteRegistryLong(SettingsStore& store, std::string_view keyPath, std::string_view name, std::int32_t value) {
    return store.Set(keyPath, name, value) ? 0 : 1;
}

// Also returns 1 when the key did not exist.
int DeleteRegistryKey(SettingsStore& store, std::string_view keyPath) { return store.RemoveKey(keyPath) ? 0 : 1; }

std::optional<RegistryValue> MemorySettingsStore::Get(std::string_view keyPath, std::string_view name) const {
    // The transparent std::less<> lets the key path be looked up without a copy. The inner map has
    // no such comparator, so the name has to be copied.
    auto k = m_keys.find(keyPath);
    if (k == m_keys.end()) return std::nullopt;
    auto v = k->second.find(std::string(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool MemorySettingsStore::Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) {
    // operator[] creates the key and the name on first use; this store's Set always returns true.
    m_keys[std::string(keyPath)][std::string(name)] = value;
    return true;
}

bool MemorySettingsStore::RemoveKey(std::string_view keyPath) {
    auto k = m_keys.find(keyPath);
    // A missing key returns false, so DeleteRegistryKey reports 1.
    if (k == m_keys.end()) return false;
    m_keys.erase(k);
    return true;
}

// A missing or unreadable file leaves the store empty.
FileSettingsStore::FileSettingsStore(std::string path) : m_path(std::move(path)) { Load(); }

void FileSettingsStore::Load() {
    auto bytes = ReadWholeFile(m_path);
    if (!bytes) return;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string line, key;
    while (std::getline(in, line)) {
        // Accepts files with CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every value line that follows belongs to this section until the next section line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            key = line.substr(1, line.size() - 2);
            continue;
        }
        auto eq = line.find('=');
        // A value line needs a section already seen, plus a type letter and ":" after the first
        // "=". For example, "Width=i:7000" has eq at 5, 'i' at 6 and ':' at 7. Lines before any
        // section are skipped.
        if (key.empty() || eq == std::string::npos || line.size() < eq + 3 || line[eq + 2] != ':') continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 3);
        // Type letters other than s and i are skipped. An i value that is not a number is stored
        // as 0 by SafeLong.
        if (line[eq + 1] == 's') m_keys[key][name] = value;
        else if (line[eq + 1] == 'i') m_keys[key][name] = SafeLong(value);
    }
}

bool FileSettingsStore::Save() const {
    std::string out;
    // The maps are ordered, so the file lists sections and names sorted, whatever order they were
    // set in.
    for (const auto& [key, values] : m_keys) {
        out += "[" + key + "]\n";
        for (const auto& [name, value] : values) {
            if (auto* s = std::get_if<std::string>(&value)) out += name + "=s:" + *s + "\n";
            else out += name + "=i:" + std::to_string(std::get<std::int32_t>(value)) + "\n";
        }
    }
    return WriteFileAtomically(m_path, out);
}

// Every Set rewrites the whole file.
bool FileSettingsStore::Set(std::string_view keyPath, std::string_view name, const RegistryValue& value) {
    // Line breaks would split the stored line; keep the value on one line.
    if (auto* s = std::get_if<std::string>(&value); s && s->find_first_of("\r\n") != std::string::npos) {
        std::string clean = *s;
        for (char& c : clean)
            if (c == '\r' || c == '\n') c = ' ';
        // A value with line breaks is stored with blanks in their place, in memory as well as in
        // the file.
        MemorySettingsStore::Set(keyPath, name, clean);
    } else {
        MemorySettingsStore::Set(keyPath, name, value);
    }
    // The memory copy changes even when saving fails; the return value reports only the save.
    return Save();
}

bool FileSettingsStore::RemoveKey(std::string_view keyPath) {
    bool removed = MemorySettingsStore::RemoveKey(keyPath);
    // Saves even when nothing was removed. Returns true only when the key existed and the save
    // succeeded.
    return Save() && removed;
}

MainWindowPlacement ReadMainWindowPlacement(const SettingsStore& store) {
    MainWindowPlacement p;
    // Each value is read as text and parsed. Text that is not a number gives 0, not the default,
    // while a value stored as an integer gives the default text.
    p.Left = SafeLong(ReadRegistryText(store, "MainLeft", "300"));
    p.Top = SafeLong(ReadRegistryText(store, "MainTop", "300"));
    p.Width = SafeLong(ReadRegistryText(store, "MainWidth", "7000"));
    p.Height = SafeLong(ReadRegistryText(store, "MainHeight", "5000"));
    return p;
}

void WriteMainWindowPlacement(SettingsStore& store, const MainWindowPlacement& p) {
    WriteRegistryText(store, kSettingsKey, "MainLeft", std::to_string(p.Left));
    WriteRegistryText(store, kSettingsKey, "MainTop", std::to_string(p.Top));
    WriteRegistryText(store, kSettingsKey, "MainWidth", std::to_string(p.Width));
    WriteRegistryText(store, kSettingsKey, "MainHeight", std::to_string(p.Height));
}

void EncoderOptions(SettingsStore& store, bool onStartUp, EncoderSettings& enc) {
    // Reads the text as a float and cuts toward zero: "12.9" gives 12 and "-3.7" gives -3.
    auto wholePart = [](const std::string& s) { return static_cast<std::int16_t>(std::trunc(SafeSingle(s))); };
    if (onStartUp) {
        enc.RotaryEncoder = wholePart(ReadRegistryText(store, "RotaryEncoder", "0"));
        enc.LinearEncoder = wholePart(ReadRegistryText(store, "LinearEncoder", "0"));
        enc.TracerRotaryRes = wholePart(ReadRegistryText(store, "TRRRes", "0"));
        // Only "N", in either case, means reversed; any other text, including the default "Y",
        // means forward.
        enc.TracerRotaryReversed = ToUpper(ReadRegistryText(store, "TRRFwd", "Y")) == "N";
        enc.TracerLinearRes = wholePart(ReadRegistryText(store, "TRLRes", "0"));
        // Only "Y", in either case, turns the hardware on; any other stored text turns it off.
        enc.TracerUseHardware = ToUpper(ReadRegistryText(store, "TRUse", "Y")) == "Y";
        enc.UseLinearOffset = ToUpper(ReadRegistryText(store, "LOUse", "N")) == "Y";
        // The whole stored value: cutting it to its whole part (as older versions did) lost the
        // offset's fraction at every start, and the offset is typically below an inch.
        enc.LinearOffset = SafeSingle(ReadRegistryText(store, "LOff", "0"));
        return;
    }
    auto yn = [](bool b) { return b ? "Y" : "N"; };
    WriteRegistryText(store, kSettingsKey, "RotaryEncoder", std::to_string(enc.RotaryEncoder));
    WriteRegistryText(store, kSettingsKey, "LinearEncoder", std::to_string(enc.LinearEncoder));
    WriteRegistryText(store, kSettingsKey, "TRRRes", std::to_string(enc.TracerRotaryRes));
    // Stored inverted, so that TRRFwd "Y" means forward, as the reading above expects.
    WriteRegistryText(store, kSettingsKey, "TRRFwd", yn(!enc.TracerRotaryReversed));
    WriteRegistryText(store, kSettingsKey, "TRLRes", std::to_string(enc.TracerLinearRes));
    WriteRegistryText(store, kSettingsKey, "TRUse", yn(enc.TracerUseHardware));
    WriteRegistryText(store, kSettingsKey, "LOUse", yn(enc.UseLinearOffset));
    // Written with six significant digits: 0.125 is written "0.125" and 1234567 as "1.23457e+06",
    // which SafeSingle reads back through its exponent.
    WriteRegistryText(store, kSettingsKey, "LOff", FormatFloat(enc.LinearOffset));
}

}  // namespace ridgeline
