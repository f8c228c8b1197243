// Starting external programs: always an argument list, never a shell, so
// blanks and shell characters in paths and arguments reach the program as is.
#include "winapi.h"
#include "winapi/internal.h"

#include <QProcess>
#include <QStringList>

namespace {

KvProcessWaiter &Waiter() {
    static KvProcessWaiter w;
    return w;
}

void Prepare(QProcess &p, const std::string &program, const std::vector<std::string> &args,
             const std::string &workdir) {
    QStringList list;
    for (const std::string &a : args)
        list << QString::fromStdString(a);
    p.setProgram(QString::fromStdString(program));
    p.setArguments(list);
    if (!workdir.empty())
        p.setWorkingDirectory(QString::fromStdString(workdir));
    // The program's own output goes where ours goes.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
}

} // namespace

KvProcessWaiter SetProcessWaiter(KvProcessWaiter waiter) {
    KvProcessWaiter old = std::move(Waiter());
    Waiter() = std::move(waiter);
    return old;
}

KvRunResult KvRunAndWait(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workdir, bool /*maximised*/) {
    KvRunResult r;
    QProcess p;
    Prepare(p, program, args, workdir);
    p.start();
    if (!p.waitForStarted(-1)) {
        r.error = p.errorString().toStdString();
        return r;
    }
    r.started = true;
    if (Waiter() && Waiter()(p, program)) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(-1);
        }
        r.cancelled = true;
        return r;
    }
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(-1);
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    return r;
}

bool KvRunAndWaitForReady(const std::string &program, const std::vector<std::string> &args,
                          const std::string &workdir) {
    // There is no "waiting for input" state to watch here: the program is
    // ready once exec has succeeded, which startDetached reports at once.
    // It runs on detached from us.
    QProcess p;
    Prepare(p, program, args, workdir);
    return p.startDetached();
}
