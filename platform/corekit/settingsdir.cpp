// Where the per-user settings and the exchange file of the companion programs lie.
#include "corekit.h"

#include <cstdlib>

// KV_WINDIR wins and is taken as given; a relative XDG_CONFIG_HOME is ignored in favour of HOME.
// Each branch leaves dir non-empty, which back() below needs.
std::string KvSettingsDir() {
    std::string dir;
    if (const char *env = std::getenv("KV_WINDIR"); env && *env) {
        dir = env;
    } else {
        const char *xdg = std::getenv("XDG_CONFIG_HOME");
        const char *home = std::getenv("HOME");
        if (xdg && xdg[0] == '/')
            dir = std::string(xdg) + "/KV";
        else
            dir = std::string(home && *home ? home : ".") + "/.config/KV";
    }
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// The result of MakeDirectory is not looked at, so a path returned here does not prove its folder
// exists.
std::string KvExchangeFilePath() {
    const std::string dir = KvSettingsDir();
    MakeDirectory(dir.c_str());
    return dir + "ExOut.ini";
}
