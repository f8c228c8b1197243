// Start-up, command line, editor library binding, shut-down and help.
#include "app.h"

#include "lock_probe.h"
#include "mainframe.h"

#include "corekit.h"
#include "folderkit/decimal.h"
#include "folderkit/process_seen.h"
#include "folderkit/read_kind.h"
#include "folderkit/workdir_id.h"
#include "layoutkit_qt.h"
#include "outlinekit.h"
#include "partkit.h"
#include "resources.h"
#include "winapi.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace {
constexpr int kModeBase = 8310;
const char *const kSuffix[3] = {"_GJ", "_KV", "_JC"};
// The editor library is linked into the program (it is ours); binding it
// registers its document template under this name.
constexpr const char *kLayoutLibrary = "layoutkit";
constexpr size_t kIndexLineMax = 299;

// "<device>:<inode>", both decimal and nothing else.
bool ReadDirId(const std::string &text, unsigned long long &dev, unsigned long long &ino) {
    const size_t colon = text.find(':');
    constexpr unsigned long long kMax = ~0ULL;
    return colon != std::string::npos &&
           KvDecimal<unsigned long long>(std::string_view(text).substr(0, colon), 0, kMax, dev) &&
           KvDecimal<unsigned long long>(std::string_view(text).substr(colon + 1), 0, kMax, ino);
}

// The folder noted as the work directory is the one of this device and inode.
bool HeldDirIs(unsigned long long dev, unsigned long long ino) {
    unsigned long long heldDev = 0, heldIno = 0;
    return KvOpenedWorkDirId(G_strWorkPath, heldDev, heldIno) && heldDev == dev && heldIno == ino;
}

// The process holding the project's lock, a probe saw it held, in words after "正被" (btrfs's
// lines of its inode confirmed through the holder's own descriptors), as the check's look sees it.
std::string HolderText(const LoadpadLockSeen &seen, KvFlockLook &&look = KvFlockLook()) {
    const KvFlockHolderSeen holder = look.HolderOf(seen.dev, seen.ino, seen.locksDev);
    if (holder.pid <= 0)
        return "一个在这里查不到进程号的进程";
    const KvProcessSeen process = KvSeeProcess(holder.pid);
    return holder.confirmed ? KvProcessWords(holder.pid, process.owner)
                            : "一个在这里无法确认的进程（" +
                                  KvUnconfirmedHolderWords("锁定文件", holder.pid, process) + "）";
}

// A process holds the project's lock: the project and its holder named, in the words of the
// start's box and of the saves it refuses.
std::string HeldElsewhereText(const LoadpadLockSeen &seen) {
    return "工程“" + G_strWorkPath + "”已在另一个程序中打开：它的锁定文件“" + kKvWorkDirLockName +
           "”正被" + HolderText(seen) + "锁定。";
}

std::string &BoundName() {
    static std::string name;
    return name;
}
} // namespace

COskwApp &TheApp() {
    static COskwApp app;
    return app;
}

const std::string &BoundLayoutLibrary() {
    return BoundName();
}

bool COskwApp::ReadCommandLine(const std::string &cmd) {
    std::vector<std::string> f;
    for (size_t p = 0;;) {
        p = cmd.find_first_not_of(" \t", p);
        if (p == std::string::npos)
            break;
        const size_t e = std::min(cmd.find_first_of(" \t", p), cmd.size());
        f.push_back(cmd.substr(p, e - p));
        p = e;
    }
    if (f.empty())
        return false;
    // KV's look-only mark, last, is heeded wherever it stands after the path: a project only
    // looked at is never written. Then KV's identity of the folder, the last field; other fields
    // after the item name are ignored as ever.
    const auto mark = std::remove(f.begin() + std::min<size_t>(f.size(), 2), f.end(),
                                  std::string(kLoadpadLookOnlyField));
    const bool lookOnly = mark != f.end();
    f.erase(mark, f.end());
    // An identity "<tag><dev>:<ino>" in the last field: read and taken off; false where malformed.
    const auto takeId = [&f](const std::string &tag, bool &given, unsigned long long &dev,
                             unsigned long long &ino) {
        if (f.size() > 1 && f.back().compare(0, tag.size(), tag) == 0) {
            if (!ReadDirId(f.back().substr(tag.size()), dev, ino))
                return false;
            given = true;
            f.pop_back();
        }
        return true;
    };
    bool pidGiven = false, lockGiven = false, dirGiven = false;
    long long pid = 0;
    unsigned long long lockDev = 0, lockIno = 0, dev = 0, ino = 0;
    // KV's number "<tag><pid>", last of all: a process number, nothing else.
    if (const std::string tag = kLoadpadKvPidField;
        f.size() > 1 && f.back().compare(0, tag.size(), tag) == 0) {
        if (!KvDecimal<long long>(std::string_view(f.back()).substr(tag.size()), 1, INT_MAX, pid))
            return false;
        pidGiven = true;
        f.pop_back();
    }
    if (!takeId(kLoadpadLockIdField, lockGiven, lockDev, lockIno) ||
        !takeId(kLoadpadDirIdField, dirGiven, dev, ino))
        return false;
    if ((lockGiven && !dirGiven) || (pidGiven && !lockGiven))
        return false; // KV gives its lock only after the folder it lies in, its number after both
    f.resize(3);      // a missing field counts as empty
    for (const std::string &s : f)
        if (s.size() > kLoadpadMaxField)
            return false; // over-long fields are refused, never cut
    std::string work = f[1];
    for (char &c : work)
        if (c == '|')
            c = ' ';
    char *end = nullptr;
    const long mode = std::strtol(f[0].c_str(), &end, 10);
    if (f[0].empty() || *end != '\0' || mode < kModeBase || mode > kModeBase + 2)
        return false;
    if (work.empty() || f[2].empty())
        return false;
    m_strWorkPath = work;
    m_nMode = int(mode - kModeBase);
    m_strItemName = f[2] + kSuffix[m_nMode];
    m_bDirIdGiven = dirGiven;
    m_dirDev = dev, m_dirIno = ino;
    m_bLockIdGiven = lockGiven;
    m_lockDev = lockDev, m_lockIno = lockIno;
    m_bKvPidGiven = pidGiven;
    m_kvPid = pid;
    m_bLookOnly = lookOnly;
    return true;
}

void COskwApp::StartProgram() {
    KvStartProgram();
}

bool COskwApp::InitInstance(const std::string &commandLine, const std::string &programDir) {
    m_bForKv = false;
    m_strHeldElsewhere.clear();
    m_strProgramDir = programDir;
    if (!m_strProgramDir.empty() && m_strProgramDir.back() != '/')
        m_strProgramDir += '/';
    G_strExePath = m_strProgramDir;
    ReadShx(G_ShapeFont, m_strProgramDir + "ghj.shx", m_strProgramDir + "hztxt.shx");
    m_frame = new CMainFrame;
    if (!m_frame->Create())
        return false;
    InitOutlinekitDLL();
    InitPartkitDLL();
    if (!ReadCommandLine(commandLine))
        return false;
    G_strWorkPath = KvNormalizePath(m_strWorkPath);
    if (G_strWorkPath.back() != '/')
        G_strWorkPath += '/';
    // The directory the model files belong in: checked again before they are written, and each
    // of them reached from it.
    KvNoteOpenedWorkDir(G_strWorkPath);
    if (m_bLookOnly) {
        KvMarkOpenedWorkDirLookOnly(); // every write there refused, each save told why
        m_frame->setWindowTitle(m_frame->windowTitle() + QString::fromUtf8(kKvLookOnlyTitleMark));
    }
    const auto tell = [](const std::string &text, int icon) {
        if (const char *unattended = std::getenv(kLayoutModelEnv); unattended && *unattended)
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            KvMessageBox(text, "结构荷载布置", MB_OK | icon);
    };
    // KV's folder renamed away, and another put at its path, before this program held it; or the
    // lock KV holds there removed or replaced since, or no longer held by KV. Else the lock is
    // watched from now on, and each save checks it. Only KV's child writes for it.
    m_bForKv = !m_bLookOnly && m_bLockIdGiven && m_bKvPidGiven && ::getppid() == m_kvPid;
    std::string refused;
    if (m_bDirIdGiven && !HeldDirIs(m_dirDev, m_dirIno))
        refused = "工作目录“" + G_strWorkPath +
                  "”已被改名、移动或替换。为免写错地方，模型没有打开，五个模型文件都没有写入。";
    else if (m_bForKv && !KvNoteGivenWorkDirLock(m_lockDev, m_lockIno))
        refused =
            KvWorkDirMovedText() + "为免两个窗口互相覆盖，模型没有打开，五个模型文件都没有写入。";
    else if (const std::string why = m_bForKv ? SaveRefusal() : std::string(); !why.empty())
        refused = why + "模型没有打开，五个模型文件都没有写入。";
    if (!refused.empty()) {
        tell(refused, MB_ICONWARNING);
        return false;
    }
    // Started by hand (or by another than the KV it names) beside a project a process holds:
    // looked at only, as KV's look-only mark does, and the holder named. Held by none now: each
    // save looks again (SaveRefusal).
    if (!m_bForKv && !m_bLookOnly) {
        const LoadpadLockSeen seen =
            ProbeProjectLock(KvOpenedWorkDirFd(G_strWorkPath), false, 0, 0);
        if (seen.state == LoadpadLockState::Held) {
            m_strHeldElsewhere = HeldElsewhereText(seen);
            KvMarkOpenedWorkDirLookOnly();
            m_frame->setWindowTitle(m_frame->windowTitle() +
                                    QString::fromUtf8(kKvLookOnlyTitleMark));
            tell(m_strHeldElsewhere +
                     "本程序不是由打开它的KV启动的，只能查看这个模型，不能存盘，五个模型文件都不会"
                     "写入；要修改模型，请在打开本工程的KV窗口中使用“刚架建模”。",
                 MB_ICONINFORMATION);
        }
    }
    if (!BindLayoutLibrary(m_frame))
        return false;
    m_frame->showMaximized(); // on the available area, beside the desktop's panels
    return true;
}

bool COskwApp::BindLayoutLibrary(CMainFrame *frame) {
    frame->MdiArea()->closeAllSubWindows();
    LayoutDocTemplates().clear();
    if (!BoundName().empty() && BoundName() != kLayoutLibrary)
        BoundName().clear();
    BoundName() = kLayoutLibrary;
    frame->SetEditorStatusPanes();
    LayoutHost &h = TheLayoutHost();
    h.programDir = m_strProgramDir, h.itemName = m_strItemName, h.workPath = m_strWorkPath,
    h.mode = m_nMode;
    h.frame = frame;
    h.loadMenu = [](int id, QWidget *parent) { return loadpad::BuildMenu(id, parent); };
    h.loadString = [](int id) { return loadpad::LoadString(id); };
    h.setPaneText = [frame](int pane, const std::string &text) {
        if (QLabel *l = frame->StatusBar()->Pane(pane))
            l->setText(QString::fromStdString(text));
    };
    h.runCommand = [frame](int id) { return frame->OnCommand(id); };
    h.saveRefused = [this] { return SaveRefusal(); };
    InitLayoutkit();
    if (LayoutDocTemplates().empty())
        return false; // no template: end as the other refusals do
    QWidget *view = LayoutDocTemplates().front()();
    if (!view)
        return false;
    QMdiSubWindow *sub = frame->MdiArea()->addSubWindow(view);
    sub->showMaximized();
    return true;
}

std::string COskwApp::SaveRefusal() const {
    if (!m_strHeldElsewhere.empty())
        return m_strHeldElsewhere + "本程序不是由打开它的KV启动的，只能查看。";
    if (!m_bForKv) {
        // Started by hand on a project no process held then: one that takes it since (a KV opening
        // it) is looked for before each save, and its work not written over while it holds it.
        if (m_bLookOnly)
            return {}; // KV's look-only mark refuses every save, in its own words
        const LoadpadLockSeen seen =
            ProbeProjectLock(KvOpenedWorkDirFd(G_strWorkPath), false, 0, 0);
        if (seen.state == LoadpadLockState::Held)
            return HeldElsewhereText(seen) + "本程序不是由打开它的KV启动的，为免两个程序互相覆盖，";
        return {};
    }
    const std::string kv = "启动本程序的KV（进程号" + std::to_string(m_kvPid) + "）";
    const std::string lock = "工程“" + G_strWorkPath + "”的锁定文件“" + kKvWorkDirLockName + "”";
    const std::string after = "另一个KV窗口可能已经打开了本工程。为免两个窗口互相覆盖，";
    if (::getppid() != m_kvPid)
        return kv + "已经结束，不再锁定工程“" + G_strWorkPath + "”：" + after;
    const LoadpadLockSeen seen =
        ProbeProjectLock(KvOpenedWorkDirFd(G_strWorkPath), true, m_lockDev, m_lockIno);
    switch (seen.state) {
    case LoadpadLockState::Absent:
        return lock + "已被删除或换成了另一个文件：" + kv + "不再锁定本工程，" + after;
    case LoadpadLockState::Free:
        return lock + "已没有被任何程序锁定：" + kv + "不再锁定本工程，" + after;
    case LoadpadLockState::Held: {
        // Proven through the parent's own descriptor of this very file, which holds the lock in
        // any PID namespace and on btrfs; never by /proc/locks, whose lines may name no holder
        // (another namespace's) or another subvolume's file, nor by a line it lacks. The parent is
        // read by the number /proc names it by, which is another PID namespace's where a
        // container mounts the host's /proc.
        KvFlockLook look;
        switch (look.Proves(KvParentAsProcNamesIt(), seen.dev, seen.ino)) {
        case KvHoldProof::Holds:
            return {};
        case KvHoldProof::Unreadable:
            return lock + "正被锁定，但无法证明锁定它的是" + kv +
                   "：系统不让本程序查看那个进程打开的文件。为免两个程序互相覆盖，";
        case KvHoldProof::Not:
            return lock + "正被" + HolderText(seen, std::move(look)) + "锁定，不是" + kv + "：" +
                   after;
        }
        return {};
    }
    case LoadpadLockState::Unknown:
        return {}; // no OS locks kept here: the lock's name alone tells, checked with the path
    }
    return {};
}

int COskwApp::ExitInstance() {
    BoundName().clear();
    LayoutDocTemplates().clear();
    TheLayoutHost().frame = nullptr;
    TheLayoutHost().runCommand = nullptr; // it reaches the frame
    TheLayoutHost().saveRefused = nullptr;
    delete m_frame;
    m_frame = nullptr;
    KvForgetWorkDirLock();
    KvForgetOpenedWorkDir();
    return 0;
}

std::string FindHelpName(const std::string &indexPath) {
    std::string text;
    if (!KvReadTextFile(indexPath, text, KvReadKind::Book))
        return {};
    size_t p = 0;
    auto next = [&](std::string &line) {
        if (p >= text.size())
            return false;
        size_t e = text.find('\n', p);
        if (e == std::string::npos)
            e = text.size();
        line = text.substr(p, std::min(e - p, kIndexLineMax));
        p = e + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return true;
    };
    std::string line;
    while (next(line)) {
        if (line.compare(0, 3, "** ") != 0)
            continue;
        const std::string word = line.substr(3, line.find_first_of(" \t", 3) - 3);
        if (word != "LOADPAD")
            continue;
        std::string name;
        // the name's line: a name of at least three characters
        if (!next(name) || name.size() < 3 || !KvIsBareFileName(name))
            return {};
        return name;
    }
    return {};
}

std::string COskwApp::HelpFilePath() const {
    // mode 0: index and help files in "Help/"; mode 1: "KV.idx" beside the
    // program; mode 2: the editor's help file read as its own index
    std::string index, dir = m_strProgramDir;
    if (m_nMode == 0)
        index = m_strProgramDir + "Help/GJHELP.idx", dir += "Help/";
    else if (m_nMode == 1)
        index = m_strProgramDir + "KV.idx";
    else
        index = m_strProgramDir + "JCHELP.idx";
    const std::string name = FindHelpName(KvResolvePath(index));
    return name.empty() ? std::string() : KvResolvePath(dir + name);
}

void COskwApp::OnHelp() const {
    const std::string path = HelpFilePath();
    if (!path.empty())
        KvShellOpen(path);
}
