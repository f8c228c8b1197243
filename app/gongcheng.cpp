#include "app/gongcheng.h"

#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/hooks.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"
#include "services/barename.h"
#include "winapi.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CGongCheng G_GongCheng;
CGongChengXinXi G_GongChengXinXi;

// ------------------------------------------------------------ project information
CGongChengXinXi::CGongChengXinXi() {
    Assign(nullptr);
}

std::string CGongChengXinXi::FormatDate(long long t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    int year = tm.tm_year % 100; // the system's two-digit year
    year += year < 90 ? 2000 : 1900;
    char time[16], buf[64];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::snprintf(buf, sizeof buf, "%d年%d月%d日 %s", year, tm.tm_mon + 1, tm.tm_mday, time);
    return buf;
}

void CGongChengXinXi::Assign(const CGongChengXinXi *other) {
    if (other) {
        m_strName = other->m_strName;
        m_strNumber = other->m_strNumber;
        m_strDate = other->m_strDate;
        m_strPath = other->m_strPath;
        return;
    }
    m_strName = "****工程人防计算";
    m_strNumber = "980001";
    m_strDate = FormatDate(static_cast<long long>(std::time(nullptr)));
    m_strPath = "c:\\temp\\";
}

int CGongChengXinXi::WriteFile(const char *path) const {
    if (!path || !*path)
        return 0;
    const std::string text =
        m_strName + "\n" + m_strNumber + "\n" + m_strDate + "\n" + m_strPath + "\n";
    return KvWriteTextFile(path, text, KvWriteKind::Record) ? 1 : 0;
}

namespace {
constexpr int kInfoLines = 4;
const char *const kInfoField[kInfoLines] = {"工程名称", "工程编号", "设计时间", "工作路径"};

// "GCXX.BOX" as it is on disk.
struct InfoFile {
    int state = 0;                 // 1 read, 0 no file, -1 refused
    int lines = 0;                 // lines it holds, at most kInfoLines counted
    std::string bytes;             // as on disk
    std::string value[kInfoLines]; // its lines (UTF-8, without line ends)
    std::string why;               // why it was refused
};

// GBK text: no NUL, and the bytes decode and encode back to themselves (an
// invalid pair or a lead byte alone decodes to U+FFFD, which does not).
bool IsGbkText(const std::string &bytes) {
    return bytes.find('\0') == std::string::npos && Utf8ToGbk(GbkToUtf8(bytes)) == bytes;
}

InfoFile ReadInfoFile(const std::string &path) {
    InfoFile f;
    if (!if_file_exist(path.c_str()))
        return f;
    f.state = -1;
    if (!KvReadBinaryFile(KvResolvePath(path), f.bytes, KvReadKind::Record)) {
        f.why = "工程信息文件“" + path + "”不能读出" + KvReadFailText(KvReadKind::Record, "", "：");
        return f;
    }
    const bool whole = IsGbkText(f.bytes);
    int line = 0;
    for (std::size_t pos = 0; pos < f.bytes.size(); ++line) {
        std::size_t end = f.bytes.find('\n', pos);
        if (end == std::string::npos)
            end = f.bytes.size();
        const std::string raw = f.bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!whole && !IsGbkText(raw)) {
            f.why = "工程信息文件“" + path + "”第" + std::to_string(line + 1) + "行" +
                    (line < kInfoLines ? std::string("（") + kInfoField[line] + "）" : "") +
                    (raw.find('\0') != std::string::npos ? "含有NUL字节" : "不是GBK编码的文字");
            return f;
        }
        if (line >= kInfoLines)
            continue;
        std::string text = GbkToUtf8(raw);
        while (!text.empty() && text.back() == '\r')
            text.pop_back();
        f.value[line] = text;
        f.lines = line + 1;
    }
    if (!whole) { // not found in a line of its own: the file as a whole
        f.why = "工程信息文件“" + path + "”不是GBK编码的文字";
        return f;
    }
    f.state = 1;
    return f;
}
} // namespace

int CGongChengXinXi::ReadFile(const char *path, std::string *why) {
    if (!path || !*path)
        return 0;
    const InfoFile f = ReadInfoFile(path);
    if (f.state != 1) {
        if (why)
            *why = f.why;
        return f.state;
    }
    const CGongChengXinXi defaults;
    std::string *fields[] = {&m_strName, &m_strNumber, &m_strDate, &m_strPath};
    const std::string *given[] = {&defaults.m_strName, &defaults.m_strNumber, &defaults.m_strDate,
                                  &defaults.m_strPath};
    for (int i = 0; i < kInfoLines; ++i)
        *fields[i] = i < f.lines ? f.value[i] : *given[i];
    m_strPath = KvNormalizePath(m_strPath);
    return 1;
}

namespace {
// Said of a project file that was neither read nor copied aside.
constexpr const char *kKeptNote = "为了不覆盖原文件，本工程项目表的改动不写入该文件；"
                                  "请修复或移走该文件后重新打开本工程。";
// Said of a refused project file in a project only looked at.
constexpr const char *kKeptLookOnlyNote =
    "\n本工程只能查看：什么都没有写入，有错的工程文件保持原样，没有另存。";
} // namespace

int LoadProjectInfo(const std::string &dir, CGongChengXinXi &info) {
    const std::string d = KvDirPath(dir);
    std::string why;
    const int r = d.empty() ? 0 : info.ReadFile((d + kInfoFileName).c_str(), &why);
    if (r == 1)
        return 1;
    info.Assign(nullptr);
    if (r < 0)
        KvMessageBox(why +
                         "，不能读入。对话框中显示的是默认的工程信息。原文件保持不变；只有改了"
                         "工程名称、编号或设计时间并确认时才写入，写入前原文件另存为“" +
                         kInfoFileName + ".bad”。",
                     std::string(), MB_OK | MB_ICONWARNING);
    return r;
}

std::string SaveProjectInfo(const std::string &dir, const CGongChengXinXi &info,
                            const CGongChengXinXi &shown) {
    const std::string path = KvDirPath(dir) + kInfoFileName;
    const InfoFile f = ReadInfoFile(path);
    const std::string values[kInfoLines] = {info.m_strName, info.m_strNumber, info.m_strDate,
                                            info.m_strPath};
    constexpr int kCompared = 3; // nothing reads the path line back
    const std::string eol = f.bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string bytes; // what stays of the file
    int from = 0;      // the first line written after it
    if (f.state < 0) {
        if (info.m_strName == shown.m_strName && info.m_strNumber == shown.m_strNumber &&
            info.m_strDate == shown.m_strDate)
            return {}; // unchanged: the refused file stays as it is
        if (KvKeepBadCopy(path).empty())
            return "工程信息文件“" + path + "”没有写入：原文件不能另存为“" + kInfoFileName +
                   ".bad”。";
    } else if (f.state == 1) {
        bool same = true;
        for (int i = 0; i < std::min(f.lines, kCompared); ++i)
            same = same && f.value[i] == values[i];
        if (same) {
            if (f.lines >= kInfoLines)
                return {}; // as the file gives them
            // Completed once: its lines as they are, the missing ones after
            // them with the file's own line end.
            bytes = f.bytes;
            from = f.lines;
            if (!bytes.empty() && bytes.back() != '\n')
                bytes += eol;
        }
    }
    for (int i = from; i < kInfoLines; ++i)
        bytes += Utf8ToGbk(values[i]) + eol;
    if (!KvWriteBinaryFile(path, bytes, KvWriteKind::Record))
        return "工程信息文件“" + path + "”不能写入。";
    return {};
}

// ------------------------------------------------------------ project
namespace {
void PutInt(std::string &out, std::int32_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::int32_t GetInt(const std::string &in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// A type name as the project file stores it: GBK, cut to 30 bytes without
// splitting a character, zero-padded.
std::string NameField(const std::string &utf8) {
    std::string gbk = Utf8ToGbk(utf8);
    std::size_t n = 0;
    while (n < gbk.size()) {
        const std::size_t step = (static_cast<unsigned char>(gbk[n]) >= 0x81) ? 2 : 1;
        if (n + step > static_cast<std::size_t>(CGongCheng::kNameBytes))
            break;
        n += step;
    }
    gbk.resize(n);
    gbk.resize(CGongCheng::kNameBytes, '\0');
    return gbk;
}

std::string NameFromField(const std::string &bytes, std::size_t at) {
    std::string gbk = bytes.substr(at, CGongCheng::kNameBytes);
    const std::size_t z = gbk.find('\0');
    if (z != std::string::npos)
        gbk.resize(z);
    return GbkToUtf8(gbk);
}
} // namespace

CGongCheng::CGongCheng() {
    Clear();
}

void CGongCheng::Clear() {
    m_bKeepPrj = false;
    std::memset(m_nSelected, 0, sizeof m_nSelected);
    std::memset(m_nCount, 0, sizeof m_nCount);
    std::memset(m_nNumber, 0, sizeof m_nNumber);
    for (std::string &s : m_strForeign)
        s.clear();
}

int ItemNumberOfFile(const std::string &name) {
    static constexpr char kPrefix[] = "&kv_";
    if (name.size() < 9 || (name[8] != '.' && name[8] != '_'))
        return 0;
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i])
            return 0;
    int n = 0;
    for (int i = 4; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = 10 * n + (name[i] - '0');
    }
    return n;
}

bool ItemFilesInWorkDir(std::vector<KvItemFile> &files) {
    files.clear();
    if (G_strWorkPath.empty())
        return false;
    // The folder KV opened, by its held descriptor: never another folder that
    // has taken the path's text since.
    std::string work = KvNormalizePath(G_strWorkPath), rest;
    if (work.back() != '/')
        work += '/';
    const int dfd = KvOpenWalkStart(work, O_PATH, rest);
    if (dfd < 0)
        return false;
    // A folder removed since takes no item: its listing would be empty, not complete.
    struct stat st {};
    DIR *d = ::fstat(dfd, &st) == 0 && st.st_nlink > 0 ? KvListFolder(dfd) : nullptr;
    ::close(dfd);
    if (!d)
        return false;
    errno = 0;
    while (const dirent *e = ::readdir(d)) {
        std::string name = e->d_name;
        if (const int n = ItemNumberOfFile(name))
            files.push_back({n, std::move(name)});
        errno = 0;
    }
    const bool listed = errno == 0;
    ::closedir(d);
    return listed;
}

namespace {
void MarkListNumbers(const CGongCheng &p, bool *used) {
    for (int t = 0; t < CGongCheng::kTypes; ++t)
        for (int k = 0; k < CGongCheng::kItemsPerType; ++k) {
            const int n = p.m_nNumber[t][k];
            if (n >= 1 && n <= CGongCheng::kMaxNumber)
                used[n] = true;
        }
}

int SmallestUnused(const bool *used) {
    for (int n = 1; n <= CGongCheng::kMaxNumber; ++n)
        if (!used[n])
            return n;
    return 0;
}
} // namespace

int CGongCheng::NextFreeNumber() const {
    bool used[kMaxNumber + 1] = {};
    MarkListNumbers(*this, used);
    return SmallestUnused(used);
}

int CGongCheng::AddItem(int type, std::string *why) {
    if (why)
        why->clear();
    if (type < 0 || type >= kTypes)
        return 0;
    if (const std::string fixed = ListFixedText(); !fixed.empty()) {
        if (why)
            *why = fixed;
        return 0;
    }
    // Numbers that another writer gave since are never given twice; a file
    // that cannot be read now would not take the new item (said there). Never
    // the list of a directory that only has the project's old path.
    if (m_bAutoWrite && (!DirStillOpened() || !TakeDiskChanges()))
        return 0;
    if (m_nCount[type] >= kItemsPerType)
        return 0;
    std::vector<KvItemFile> files;
    if (!ItemFilesInWorkDir(files)) {
        if (why)
            *why = "工作目录“" + G_strWorkPath +
                   "”读不出文件列表，不能确定哪些项目编号已被项目文件占用，没有新增项目。";
        return 0;
    }
    bool used[kMaxNumber + 1] = {};
    MarkListNumbers(*this, used);
    for (const KvItemFile &f : files)
        if (f.number <= kMaxNumber)
            used[f.number] = true;
    const int n = SmallestUnused(used);
    if (n == 0) {
        if (why)
            *why = "项目编号1~5000都已被本工程的项目或工作目录中的项目文件占用，不能再新增项目。";
        return 0;
    }
    const CGongCheng before = *this;
    m_nNumber[type][m_nCount[type]] = n;
    ++m_nCount[type];
    return KeepWrittenChange(before) ? n : 0;
}

int CGongCheng::DeleteItem(int type, int index, std::string *why) {
    if (why)
        why->clear();
    if (type < 0 || type >= kTypes || m_nCount[type] <= 0)
        return 0;
    const int count = m_nCount[type];
    if (index < 0 || index >= count)
        return 0;
    if (const std::string fixed = ListFixedText(); !fixed.empty()) {
        if (why)
            *why = fixed;
        return 0;
    }
    const CGongCheng before = *this;
    for (int k = index; k + 1 < count; ++k)
        m_nNumber[type][k] = m_nNumber[type][k + 1];
    m_nNumber[type][count - 1] = 0;
    --m_nCount[type];
    return KeepWrittenChange(before) ? 1 : 0;
}

std::string CGongCheng::ListFixedText() const {
    if (!m_bAutoWrite || !KvOpenedWorkDirLookOnly())
        return {};
    return std::string(kKvLookOnlyText) + "。项目表没有改动。";
}

bool CGongCheng::KeepWrittenChange(const CGongCheng &before) {
    if (!m_bAutoWrite || WritePrj())
        return true;
    // Not written (WritePrj said why): the list is again the one last read or written, and so is
    // what is compared with the file at the next write, which takes another writer's changes
    // then. A project closed meanwhile (its folder moved) stays closed.
    if (!m_bAutoWrite)
        return false;
    const bool taken = m_strPrjBytes != before.m_strPrjBytes; // another writer's list was shown
    *this = before;
    if (taken && m_onListTaken)
        m_onListTaken();
    return false;
}

std::string CGongCheng::ToBytes() const {
    std::string out;
    out.reserve(kArraysEnd + 4 + kNameBytes * kTypes);
    out.append(kHeader);
    out.resize(kHeaderSize, '\0');
    for (int t = 0; t < kTypes; ++t)
        PutInt(out, m_nSelected[t]);
    for (int t = 0; t < kTypes; ++t)
        PutInt(out, m_nCount[t]);
    for (int t = 0; t < kTypes; ++t)
        for (int k = 0; k < kItemsPerType; ++k)
            PutInt(out, m_nNumber[t][k]);
    // The names of the table in force, then those of foreign types kept past it.
    int n = G_nXiangMuType;
    for (int t = G_nXiangMuType; t < kTypes; ++t)
        if (!m_strForeign[t].empty())
            n = t + 1;
    PutInt(out, n);
    for (int t = 0; t < n; ++t)
        out += NameField(t < G_nXiangMuType ? G_XiangMuType[t].name : m_strForeign[t]);
    return out;
}

std::string CGongCheng::FromBytes(const std::string &bytes) {
    Clear();
    if (bytes.size() < static_cast<std::size_t>(kArraysEnd))
        return "文件长度不足";
    const std::string_view head(bytes.data(), kHeaderSize);
    if (head.find(kHeader) == std::string_view::npos &&
        head.find(kHeaderV2) == std::string_view::npos)
        return "文件头不对";

    int sel[kTypes], cnt[kTypes], num[kTypes][kItemsPerType];
    for (int t = 0; t < kTypes; ++t) {
        sel[t] = GetInt(bytes, kHeaderSize + 4 * t);
        cnt[t] = GetInt(bytes, kHeaderSize + 200 + 4 * t);
        if (cnt[t] < 0 || cnt[t] > kItemsPerType)
            return "第" + std::to_string(t + 1) + "类项目数" + std::to_string(cnt[t]) + "超出0~100";
        if (sel[t] < 0 || sel[t] > 1)
            return "第" + std::to_string(t + 1) + "类项目选择标志" + std::to_string(sel[t]) +
                   "超出0~1";
    }
    std::set<int> seen;
    for (int t = 0; t < kTypes; ++t)
        for (int k = 0; k < kItemsPerType; ++k) {
            const int v = GetInt(bytes, 450 + 4 * (kItemsPerType * t + k));
            if (k >= cnt[t]) {
                num[t][k] = 0; // past the list: not an item
                continue;
            }
            if (v < 1 || v > kMaxNumber)
                return "项目编号" + std::to_string(v) + "超出1~5000";
            if (!seen.insert(v).second)
                return "项目编号" + std::to_string(v) + "重复";
            num[t][k] = v;
        }

    // Stored names, when present, map the stored types onto the table in force.
    std::string names[kTypes];
    int nNames = 0;
    if (bytes.size() >= static_cast<std::size_t>(kArraysEnd) + 4) {
        const int n = GetInt(bytes, kArraysEnd);
        if (n > 0 && n <= kTypes &&
            bytes.size() >= static_cast<std::size_t>(kArraysEnd + 4 + kNameBytes * n)) {
            nNames = n;
            for (int t = 0; t < n; ++t)
                names[t] = NameFromField(bytes, kArraysEnd + 4 + kNameBytes * t);
        }
    }
    int target[kTypes];
    bool taken[kTypes] = {};
    for (int t = 0; t < kTypes; ++t) {
        target[t] = -1;
        const bool content = sel[t] != 0 || cnt[t] > 0;
        if (t < nNames && !names[t].empty()) {
            const int j = FindXiangMuType(names[t]);
            if (j >= 0 && !taken[j]) {
                target[t] = j;
                taken[j] = true;
            }
        } else if (content) {
            target[t] = t; // no name stored: the position as it stands
            if (taken[t])
                return "项目类型重复";
            taken[t] = true;
        }
    }
    // Named types the table in force does not know: kept past the table.
    int next = G_nXiangMuType;
    for (int t = 0; t < kTypes; ++t) {
        if (target[t] >= 0 || !(sel[t] != 0 || cnt[t] > 0))
            continue;
        while (next < kTypes && taken[next])
            ++next;
        if (next >= kTypes)
            return "项目类型太多";
        target[t] = next;
        taken[next] = true;
        m_strForeign[next] = names[t];
    }
    for (int t = 0; t < kTypes; ++t) {
        const int j = target[t];
        if (j < 0)
            continue;
        m_nSelected[j] = sel[t];
        m_nCount[j] = cnt[t];
        std::memcpy(m_nNumber[j], num[t], sizeof num[t]);
    }
    return {};
}

// The work path still names the directory the project was opened in; else
// m_onDirMoved is told and nothing may be read or written there.
bool CGongCheng::DirStillOpened() const {
    if (KvWorkPathNamesOpenedDir())
        return true;
    if (m_onDirMoved)
        m_onDirMoved();
    return false;
}

int CGongCheng::WritePrj() {
    if (G_strWorkPath.empty())
        return 0; // no work directory: never a file in the current directory
    if (!DirStillOpened())
        return 0;
    const std::string path = KvWorkFilePath(kFileName);
    if (m_bKeepPrj) {
        KvMessageBox("工程文件" + path + "没有读入。" + kKeptNote, std::string(),
                     MB_OK | MB_ICONERROR);
        return 0;
    }
    if (!TakeDiskChanges())
        return 0;
    const std::string bytes = ToBytes();
    // A file that already holds these bytes is left alone: a project that may
    // only be read opens, switches and closes without a write.
    std::string onDisk;
    const bool same = KvReadBinaryFile(path, onDisk, KvReadKind::Project) && onDisk == bytes;
    if (!same && !KvWriteBinaryFile(path, bytes, KvWriteKind::Record)) {
        // The cause and who may act, as a record's save says them; what writes the file anew is
        // the main window's item-type choice, never an item dialog.
        const KvItemButtonsScope words(KvItemButtons{.projectFile = "按 选择计算项目，再按 确认"});
        std::string why = KvWriteFailedText(path);
        while (!why.empty() && why.back() == '\n')
            why.pop_back();
        KvMessageBox("工程文件不能写入：" + why, std::string(), MB_OK | MB_ICONERROR);
        return 0;
    }
    m_strPrjPath = path;
    m_bPrjOnDisk = true;
    m_strPrjBytes = bytes;
    m_nWrittenItems.clear();
    return 1;
}

void CGongCheng::NoteItemWritten(int number) {
    if (std::find(m_nWrittenItems.begin(), m_nWrittenItems.end(), number) == m_nWrittenItems.end())
        m_nWrittenItems.push_back(number);
}

namespace {
// Position in `to` of type t of `from`: the same position in the table in
// force, a foreign type by its name; -1 when `to` does not hold it.
int SameType(const CGongCheng &from, int t, const CGongCheng &to) {
    if (t < G_nXiangMuType)
        return t;
    for (int u = G_nXiangMuType; u < CGongCheng::kTypes; ++u)
        if (!from.m_strForeign[t].empty() && to.m_strForeign[u] == from.m_strForeign[t])
            return u;
    return -1;
}

bool Holds(const CGongCheng &p, int number) {
    for (int t = 0; t < CGongCheng::kTypes; ++t)
        for (int k = 0; k < p.m_nCount[t]; ++k)
            if (p.m_nNumber[t][k] == number)
                return true;
    return false;
}

void Remove(CGongCheng &p, int number) {
    for (int t = 0; t < CGongCheng::kTypes; ++t)
        for (int k = 0; k < p.m_nCount[t]; ++k)
            if (p.m_nNumber[t][k] == number) {
                p.DeleteItem(t, k);
                return;
            }
}

std::string NumberList(const std::vector<int> &numbers) {
    std::string s;
    for (int n : numbers)
        s += (s.empty() ? "" : "、") + std::to_string(n);
    return s;
}
} // namespace

bool CGongCheng::TakeDiskChanges() {
    const std::string path = KvWorkFilePath(kFileName);
    if (G_strWorkPath.empty() || m_strPrjPath.empty() || m_strPrjPath != path)
        return true; // not read or written here: nothing to compare with
    std::string now;
    if (!KvReadBinaryFile(path, now, KvReadKind::Project)) {
        const int err = errno;
        if (!KvEntryExists(path))
            return true; // gone: nothing on disk to keep
        // Not known to have changed: what it holds now is unknown, so nothing is written over it.
        KvMessageBox("工程文件" + path + "现在读不出（" +
                         KvReadFailedWhy(path, KvReadKind::Project, err) +
                         "），不知道它现在的内容，没有写入：不覆盖读不出的内容。",
                     std::string(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (m_bPrjOnDisk && now == m_strPrjBytes)
        return true;

    const std::string head =
        "工程文件" + path + "在本窗口上次读写之后被改写过（另一个KV窗口或其他程序）。没有覆盖它";
    auto theirs = std::make_unique<CGongCheng>();
    const std::string why = theirs->FromBytes(now);
    if (!why.empty()) {
        const std::string backup = KvKeepBadCopy(path);
        if (backup.empty()) {
            KvMessageBox(head + "：它有错（" + why + "），又不能另存，本窗口的项目表没有写入。",
                         std::string(), MB_OK | MB_ICONERROR);
            return false;
        }
        KvMessageBox(head + "：它有错（" + why + "），已另存为" + backup +
                         "；写入的是本窗口的项目表。",
                     std::string(), MB_OK | MB_ICONWARNING);
        m_bPrjOnDisk = true;
        m_strPrjBytes = now;
        m_nWrittenItems.clear();
        return true;
    }
    auto base = std::make_unique<CGongCheng>(); // what this object read or wrote
    if (m_bPrjOnDisk)
        base->FromBytes(m_strPrjBytes);

    // This object's own changes since, applied to the other writer's list.
    std::vector<int> deleted, added, kept, lost;
    for (int t = 0; t < kTypes; ++t)
        for (int k = 0; k < base->m_nCount[t]; ++k)
            if (!Holds(*this, base->m_nNumber[t][k])) {
                deleted.push_back(base->m_nNumber[t][k]);
                Remove(*theirs, base->m_nNumber[t][k]);
            }
    // Items the other writer deleted that were computed here since: kept, in
    // their place after the item before them that the other list still holds.
    for (int t = 0; t < kTypes; ++t)
        for (int k = 0; k < m_nCount[t]; ++k) {
            const int n = m_nNumber[t][k];
            if (!Holds(*base, n) || Holds(*theirs, n) ||
                std::find(m_nWrittenItems.begin(), m_nWrittenItems.end(), n) ==
                    m_nWrittenItems.end())
                continue;
            const int u = SameType(*this, t, *theirs);
            if (u < 0 || theirs->m_nCount[u] >= kItemsPerType) {
                lost.push_back(n);
                continue;
            }
            int *list = theirs->m_nNumber[u];
            int &count = theirs->m_nCount[u];
            int at = 0;
            for (int j = k - 1; j >= 0 && at == 0; --j)
                if (int *p = std::find(list, list + count, m_nNumber[t][j]); p != list + count)
                    at = static_cast<int>(p - list) + 1;
            std::copy_backward(list + at, list + count, list + count + 1);
            list[at] = n;
            ++count;
            kept.push_back(n);
        }
    for (int t = 0; t < kTypes; ++t)
        for (int k = 0; k < m_nCount[t]; ++k) {
            const int n = m_nNumber[t][k];
            if (Holds(*base, n))
                continue;
            const int u = SameType(*this, t, *theirs);
            if (u < 0 || Holds(*theirs, n) || theirs->m_nCount[u] >= kItemsPerType) {
                lost.push_back(n);
                continue;
            }
            theirs->m_nNumber[u][theirs->m_nCount[u]++] = n;
            added.push_back(n);
        }
    bool selection = false;
    for (int t = 0; t < G_nXiangMuType; ++t)
        if (m_nSelected[t] != base->m_nSelected[t]) {
            theirs->m_nSelected[t] = m_nSelected[t];
            selection = true;
        }

    std::memcpy(m_nSelected, theirs->m_nSelected, sizeof m_nSelected);
    std::memcpy(m_nCount, theirs->m_nCount, sizeof m_nCount);
    std::memcpy(m_nNumber, theirs->m_nNumber, sizeof m_nNumber);
    for (int t = 0; t < kTypes; ++t)
        m_strForeign[t] = theirs->m_strForeign[t];
    m_bPrjOnDisk = true;
    m_strPrjBytes = now;
    m_nWrittenItems.clear();
    if (m_onListTaken)
        m_onListTaken();

    std::string mine;
    if (!added.empty())
        mine += "新增项目" + NumberList(added);
    if (!deleted.empty())
        mine += (mine.empty() ? "" : "，") + std::string("删除项目") + NumberList(deleted);
    if (selection)
        mine += (mine.empty() ? "" : "，") + std::string("计算项目的选择");
    if (!kept.empty())
        mine += (mine.empty() ? "" : "，") + std::string("保留项目") + NumberList(kept);
    std::string text = head + "：其中的项目表保留，";
    text += mine.empty() ? "本窗口没有要并入的改动。" : "本窗口的改动（" + mine + "）已并入其中。";
    if (!kept.empty())
        text += "\n项目" + NumberList(kept) +
                "在那边被删除了，但本窗口在上次读写工程文件之后计算过它，所以仍留在项目表中；"
                "不要它时可以再删除。";
    if (!lost.empty())
        text += "\n项目" + NumberList(lost) +
                "没有并入：它的编号已被那边的项目占用，或该类项目已满。它的数据文件仍在工作目录中，"
                "可以新增一个项目，用“读数据”按钮读入。";
    KvMessageBox(text, std::string(), MB_OK | MB_ICONWARNING);
    return true;
}

namespace {
// What an opening without a usable project file tells about the items' files
// in the work directory ("" when there are none).
std::string ItemFilesNote() {
    std::vector<KvItemFile> files;
    ItemFilesInWorkDir(files);
    if (files.empty())
        return {};
    int data = 0; // "&KV_%04d.dat" in any case
    for (const KvItemFile &f : files) {
        std::string ext = f.name.substr(8);
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        data += ext == ".dat";
    }
    return "\n工作目录中有" + std::to_string(files.size()) + "个项目文件（其中项目数据文件" +
           std::to_string(data) +
           "个），都保留着，新增项目不会删除或改写它们。每个项目的数据都可以读回：新增一个项目，"
           "在它的对话框中用“读数据”按钮读入原来的项目数据文件（&KV_nnnn.DAT）。";
}
} // namespace

int CGongCheng::ReadPrj() {
    Clear();
    m_strPrjPath.clear();
    m_bPrjOnDisk = false;
    m_strPrjBytes.clear();
    m_nWrittenItems.clear();
    if (G_strWorkPath.empty())
        return 0;
    const std::string path = KvWorkFilePath(kFileName);
    std::string bytes;
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Project)) {
        if (KvEntryExists(path) || if_file_exist(path.c_str())) {
            // There but unreadable (a refused link, one to nothing too): no copy can be
            // kept, so it is never written over.
            m_bKeepPrj = true;
            KvMessageBox("工程文件" + path + "不能打开（" +
                             KvUnreadableReason(path, KvReadKind::Project) +
                             "），本工程按空工程打开。" + kKeptNote + ItemFilesNote(),
                         std::string(), MB_OK | MB_ICONWARNING);
            return 0;
        }
        m_strPrjPath = path; // known to be missing
        // A new project, or one whose project file is gone beside its items.
        const std::string note = ItemFilesNote();
        if (!note.empty())
            KvMessageBox("工程文件" + path + "不存在，本工程按空工程打开。" + note, std::string(),
                         MB_OK | MB_ICONWARNING);
        return 0;
    }
    m_strPrjPath = path;
    m_bPrjOnDisk = true;
    m_strPrjBytes = bytes;
    const std::string why = FromBytes(bytes);
    if (why.empty())
        return 1;
    // Keep the refused file before the next save replaces it; a project only looked at keeps
    // it as it is, and writes nothing beside it.
    const bool lookOnly = KvOpenedWorkDirLookOnly();
    const std::string backup = lookOnly ? std::string() : KvKeepBadCopy(path);
    m_bKeepPrj = backup.empty();
    KvMessageBox("工程文件" + path + "有错（" + why + "），不能读入，本工程按空工程打开。" +
                     (lookOnly          ? kKeptLookOnlyNote
                      : !backup.empty() ? "\n原文件已另存为" + backup + "。"
                                        : std::string("\n原文件不能另存。") + kKeptNote) +
                     ItemFilesNote(),
                 std::string(), MB_OK | MB_ICONWARNING);
    return 0;
}
