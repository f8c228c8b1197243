#include "services/barename.h"

#include "corekit.h"

std::string KvBareWorkPath(const std::string &name) {
    return KvIsBareFileName(name) ? KvWorkFilePath(name.c_str()) : std::string();
}

std::string KvDirPath(const std::string &dir) {
    std::string d = KvNormalizePath(dir);
    if (!d.empty() && d.back() != '/')
        d += '/';
    return d;
}
