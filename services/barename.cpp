/*
 * Gives a bare name its work-directory path; callers must check for "".
 */
#include "services/barename.h"

#include "corekit.h"

std::string KvBareWorkPath(const std::string &name) {
    return KvIsBareFileName(name) ? KvWorkFilePath(name.c_str()) : std::string();
}
