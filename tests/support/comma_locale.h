#pragma once
// A comma-decimal C library locale, for tests that the program reads and writes numbers the same
// whatever the user's locale. The desktop toolkit installs the environment's locale at start-up;
// these tests put one in place for the calling thread (uselocale), which strtod and printf follow
// exactly as they follow a process-wide one.
//
// The German locale is taken when it is installed; otherwise it is compiled with localedef from the
// system's locale sources (Debian package "locales", which test.sh installs) into a private folder.

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ridgeline::test_support {

namespace detail {

inline locale_t OpenCommaLocale(std::string& why) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (locale_t l = newlocale(LC_ALL_MASK, name, nullptr)) return l;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ridgeline-locale-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string target = (dir / "de_DE.UTF-8").string();
    // -c: warnings about the source do not stop the output.
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    const char* oldPath = std::getenv("LOCPATH");
    const std::string kept = oldPath ? oldPath : "";
    setenv("LOCPATH", dir.c_str(), 1);
    locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (oldPath) setenv("LOCPATH", kept.c_str(), 1);
    else unsetenv("LOCPATH");
    fs::remove_all(dir, ec);  // a loaded locale stays mapped
    if (!l)
        why = "no comma-decimal locale: de_DE.UTF-8 is not installed and localedef could not build it "
              "(install the Debian package \"locales\"; test.sh does)";
    return l;
}

}  // namespace detail

// The locale, or (locale_t)0 with the reason in `why`. Built once per process.
inline locale_t CommaDecimalLocale(std::string* why = nullptr) {
    static std::string reason;
    static const locale_t locale = [] {
        locale_t l = detail::OpenCommaLocale(reason);
        if (l && std::string(nl_langinfo_l(RADIXCHAR, l)) != ",") {
            freelocale(l);
            reason = "the German locale found does not use a decimal comma";
            return locale_t{};
        }
        return l;
    }();
    if (why) *why = reason;
    return locale;
}

// Puts `locale` in place for the calling thread until the end of the scope.
class ScopedThreadLocale {
public:
    explicit ScopedThreadLocale(locale_t locale) : m_previous(uselocale(locale)) {}
    ~ScopedThreadLocale() { uselocale(m_previous); }
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

private:
    locale_t m_previous;
};

}  // namespace ridgeline::test_support
