/*
 * Finds companion programs and files by name, runs the programs and judges whether an answer was
 * left in the exchange file. Both path resolvers share NamedToolPath, whose empty answer means the
 * default, so each can supply its own default directory. Both run functions go through RunAndWait,
 * which keeps the start result apart from the exit status. RunExchangeProgram adds the order
 * around it: clear the sections, run, and look for keys only after a written status.
 */
#include "services/toolpath.h"

#include "corekit.h"
#include "services/barename.h"
#include "winapi.h"

#include <cctype>

namespace {
constexpr std::size_t kToolPathChars = 260; // profile value read at most this long
constexpr std::size_t kMaxToolPath = 259;   // a resolved path is cut to this many characters
const char *const kLoadProgramError = "荷载程序运行错误！";

std::string Trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together, so a longer or shorter word that merely begins alike does
    // not match.
    return i == a.size() && !b[i];
}

// The toolhub value of `key` as a path under the program directory; "" for the default.
std::string NamedToolPath(const std::string &key, const std::string &builtinName) {
    const std::string dir = KvDirPath(G_strExePath);
    const std::string defaultPath = dir + builtinName;
    // The built-in path is passed as the fallback value, so a missing key comes back equal to
    // defaultPath and counts as the default below.
    const std::string value =
        Trim(KvGetProfileString("toolhub", key, defaultPath, dir + "toolhub.ini", kToolPathChars));
    if (value.empty() || value == defaultPath || EqualsNoCase(value, "default"))
        return std::string();
    return dir + KvNormalizePath(value);
}

std::string CutPath(std::string path) {
    if (path.size() > kMaxToolPath)
        path.resize(kMaxToolPath);
    return path;
}

int RunAndWait(const std::string &builtinName, const std::string &key, const char *startError,
               int *exitStatus) {
    const std::string path = ResolveToolPath(key, builtinName);
    const KvRunResult r = KvRunAndWait(KvResolvePath(path), {});
    // A user stop takes precedence over the exit code; a failed start and a crash both give -1, so
    // only the return value tells those two apart.
    if (exitStatus)
        *exitStatus = r.cancelled ? kToolStopped : r.started && !r.crashed ? r.exitCode : -1;
    if (!r.started) {
        tell_error(301, startError);
        return 0;
    }
    return 1;
}
} // namespace

std::string ResolveToolPath(const std::string &key, const std::string &builtinName) {
    const std::string named = NamedToolPath(key, builtinName);
    return CutPath(named.empty() ? KvDirPath(G_strExePath) + builtinName : named);
}

std::string ResolveToolOutputPath(const std::string &key, const std::string &builtinName) {
    const std::string named = NamedToolPath(key, builtinName);
    if (!named.empty())
        return CutPath(named);
    const std::string exchange = KvExchangeFilePath(); // creates its directory
    // Keeps the directory with its slash and drops the file name: "/tmp/x/a.ini" gives "/tmp/x/" +
    // builtinName.
    return CutPath(exchange.substr(0, exchange.rfind('/') + 1) + builtinName);
}

int RunLoadProgramAndWait(const std::string &builtinName, const std::string &key, int *exitStatus) {
    return RunAndWait(builtinName, key, kLoadProgramError, exitStatus);
}

int RunExchangeProgram(const std::string &builtinName, const std::string &key,
                       const std::vector<std::string> &sections, const char *startError,
                       int *exitStatus, KvImportSections before) {
    const std::string exchange = KvExchangeFilePath();
    if (before == KvImportSections::Delete)
        for (const std::string &s : sections)
            KvDeleteProfileSection(s, exchange, KvWriteKind::Exchange);
    // A local status, because the decisions below need it even when the caller passes no
    // exitStatus.
    int status = -1;
    const int ran =
        RunAndWait(builtinName, key, startError ? startError : kLoadProgramError, &status);
    if (exitStatus)
        *exitStatus = status;
    if (!ran)
        return -1;
    // Tested before the general case, which would otherwise turn a stop into 0.
    if (status == kToolStopped)
        return kToolStopped;
    if (status != kToolWritten)
        return 0;
    // One key in one section is enough. With Keep, the caller's own keys count too, so there the
    // exit status decides.
    for (const std::string &s : sections)
        if (!KvGetProfileSectionKeys(s, exchange).empty())
            return 1;
    return 0;
}

void TellToolStopped(const std::string &program) {
    KvMessageBox(program + "已被取消: 没有读入它的结果, 原有数据没有改变。", std::string(),
                 MB_OK | MB_ICONINFORMATION);
}
