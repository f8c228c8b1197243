// Record base: the common block of a tagged record file, the result list and the tag line.
#include "corekit.h"
#include "corekit/record_fields.h"
#include "folderkit/lock_loss.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bytes of one UTF-8 character starting with lead byte c.
size_t Utf8CharLen(unsigned char c) {
    // Tested from the highest lead byte down, so 0xE4 passes the first test and gives 3. A stray
    // continuation byte (0x80 to 0xBF) falls through and counts as one byte.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// A text for one field of a common-block line: no line ends, no commas (they
// would split the line), cut to its GBK byte limit.
std::string FieldText(const std::string &in, int maxBytes, bool commas) {
    std::string s = in;
    // Going byte by byte cannot split a character: the bytes of a multi-byte UTF-8 character are
    // all 0x80 or above. Only the name is passed with commas kept, as it is the last field on its
    // line.
    for (char &c : s) {
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
        else if (c == ',' && !commas)
            c = '_';
    }
    return KvCutGbkBytes(s, maxBytes);
}

bool StartsWith(const std::string &s, const char *prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// All three keys share the "##" by which LoadData tells a line of the block from the record's own
// lines.
const char kNameKey[] = "##Name";
const char kResultKey[] = "##ChaXun";
const char kEndKey[] = "##End";

} // namespace

// Cuts UTF-8 text by the width it would have in GBK, between characters only. With a limit of 2,
// "a数" is cut to "a", since 1 + 2 is over the limit. A character cut short at the end of the text
// is dropped too.
std::string KvCutGbkBytes(const std::string &utf8, int maxBytes) {
    size_t i = 0;
    int bytes = 0;
    while (i < utf8.size()) {
        const size_t len = Utf8CharLen(static_cast<unsigned char>(utf8[i]));
        const int gbk = len == 1 ? 1 : 2; // GBK holds every character it can represent in two bytes
        if (bytes + gbk > maxBytes || i + len > utf8.size())
            break;
        bytes += gbk;
        i += len;
    }
    return utf8.substr(0, i);
}

// The object takes its name from the path only after a successful read; a failed one leaves the
// old name.
int CJsBaseData::LoadData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "rt");
    if (!fp)
        return 0;
    const int ok = LoadData(fp);
    std::fclose(fp);
    if (ok)
        SetFileName_(path);
    return ok;
}

int CJsBaseData::SaveData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    SetFileName_(path);
    SaveData(fp);
    // Buffered text may reach the disk only at the close, so the result of fclose decides whether
    // the save succeeded.
    return std::fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

// Returns 0 in both cases, so that SaveData can return it directly as its own failure.
int CJsBaseData::ReportSaveFailure(const char *path) {
    // A file of the project whose lock let go: the loss's one box tells it, no line beside it.
    if (path && KvFailedForLostLock(path))
        return 0;
    tell_error1(6, "数据文件 %s 不能写入, 数据没有保存 !", path ? path : "");
    return 0;
}

int CJsBaseData::SetFileName(const std::string &base) {
    m_strFileName = base;
    return 1;
}

// The name is cleaned here as it is written; the result fields go out as they are, relying on
// AddResult and LoadData to have removed commas and line ends.
int CJsBaseData::SaveData(FILE *fp) {
    if (!fp)
        return 0;
    std::fprintf(fp, "%s,%s\n", kNameKey, FieldText(m_strName, kMaxNameBytes, true).c_str());
    for (int i = 0; i < m_nResultNum; ++i) {
        const CJsResultItem &r = m_Results[i];
        std::fprintf(fp, "%s,%s,%s,%s\n", kResultKey, r.label.c_str(), r.dxf.c_str(),
                     r.rtf.c_str());
    }
    std::fprintf(fp, "%s\n", kEndKey);
    return 1;
}

// Reads into locals and copies them to the members only once a name was found, so a failed read
// leaves the object's old data whole. The end key is not required: the end of the file or a line
// without "##" also ends the block. Other "##" lines are skipped.
int CJsBaseData::LoadData(FILE *fp) {
    if (!fp)
        return 0;
    bool haveName = false;
    std::string name;
    int count = 0;
    CJsResultItem results[kMaxResults];
    std::string line;
    for (;;) {
        // Taken before each line, so that a line belonging to the record can be given back by
        // seeking to its start.
        const long start = std::ftell(fp);
        if (!KvReadRawLine(fp, line))
            break;
        if (line.empty())
            continue;
        if (!StartsWith(line, "##")) {
            // Not ours: the record's next line. Leave it to the caller.
            if (start >= 0)
                std::fseek(fp, start, SEEK_SET);
            break;
        }
        if (StartsWith(line, kEndKey))
            break;
        if (StartsWith(line, kNameKey)) {
            // The first name line wins; later ones are ignored.
            if (!haveName) {
                // 7 is the key's six characters and the comma: "##Name,A1" gives "A1", and a bare
                // "##Name" gives an empty name, which still counts as found.
                name = line.size() > 7 ? line.substr(7) : std::string();
                name = FieldText(name, kMaxNameBytes, true);
                haveName = true;
            }
        } else if (StartsWith(line, kResultKey)) {
            // Surplus results are dropped, but reading goes on so that the stream still ends up
            // behind the end key.
            if (count >= kMaxResults)
                continue;
            // The width 399 in the format leaves room for the terminator. The buffers start empty,
            // so a field the line lacks stays an empty text.
            char label[400] = "", dxf[400] = "", rtf[400] = "";
            JSVsscanf::vsscanf(line.c_str(), "%*,%399s,%399s,%399s", label, dxf, rtf);
            results[count].label = FieldText(label, kMaxLabelBytes, false);
            results[count].dxf = KvNormalizePath(FieldText(dxf, kMaxFileNameBytes, false));
            results[count].rtf = KvNormalizePath(FieldText(rtf, kMaxFileNameBytes, false));
            ++count;
        }
    }
    if (!haveName)
        return 0;
    m_strName = name;
    m_nResultNum = count;
    for (int i = 0; i < count; ++i)
        m_Results[i] = results[i];
    return 1;
}

// Finds the block at the very start of the text or at the first line that begins with "##". In
// "1,2\n##Name,A" the search gives 3, and the step past the line end makes it 4.
int CJsBaseData::LoadCommonBlock(const std::string &text) {
    size_t at = 0;
    if (text.compare(0, 2, "##") != 0 && (at = text.find("\n##")) != std::string::npos)
        ++at;
    if (at == std::string::npos)
        return 0;
    // A stream over the text, so that the block is read by the one reader of it.
    FILE *fp = ::fmemopen(const_cast<char *>(text.data() + at), text.size() - at, "r");
    if (!fp)
        return 0;
    const int ok = LoadData(fp);
    std::fclose(fp);
    return ok;
}

// Drops the folder and the last extension: "d/a.b.dat" becomes "a.b". A dot in first place is
// kept, so ".dat" does not turn into an empty name.
int CJsBaseData::SetFileName_(const std::string &pathIn) {
    std::string base = KvNormalizePath(pathIn);
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return SetFileName(base);
}

// An index outside the list gives an empty text, here and in the two getters below.
std::string CJsBaseData::GetLabel(int i) const {
    return i >= 0 && i < m_nResultNum ? m_Results[i].label : std::string();
}

std::string CJsBaseData::GetDxfFileName(int i) const {
    return i >= 0 && i < m_nResultNum ? m_Results[i].dxf : std::string();
}

std::string CJsBaseData::GetRtfFileName(int i) const {
    return i >= 0 && i < m_nResultNum ? m_Results[i].rtf : std::string();
}

// Only the files go; the list keeps its entries and count.
void CJsBaseData::RemoveResultFiles() const {
    for (int k = 0; k < m_nResultNum; ++k) {
        RemoveFile_InWorkPath(m_Results[k].dxf.c_str());
        RemoveFile_InWorkPath(m_Results[k].rtf.c_str());
    }
}

// Returns the new entry's index, counted from 0, or -1 when the list is full and nothing was
// added.
int CJsBaseData::AddResult(const std::string &label, const std::string &dxf,
                           const std::string &rtf) {
    if (m_nResultNum >= kMaxResults)
        return -1;
    CJsResultItem &r = m_Results[m_nResultNum];
    r.label = FieldText(label, kMaxLabelBytes, false);
    r.dxf = FieldText(dxf, kMaxFileNameBytes, false);
    r.rtf = FieldText(rtf, kMaxFileNameBytes, false);
    return m_nResultNum++;
}

int CJsBaseData::SetBiaoShi(FILE *fp, const char *tag) {
    if (!fp || !tag)
        return 0;
    std::fprintf(fp, "%s\n", tag);
    return 1;
}

int CJsBaseData::CheckBiaoShi(FILE *fp, const char *tag) {
    // An empty tag is refused because it would be found in every line.
    if (!fp || !tag || !*tag)
        return 0;
    std::string line;
    if (!KvReadRawLine(fp, line, kTagLineBytes))
        return 0;
    // The tag may stand anywhere in the line. The line is used up whether or not it matches.
    return line.find(tag) != std::string::npos ? 1 : 0;
}

// Returns the place, counted from 1, of the matching tag in the ';' list, 0 for no match and -1
// when no line could be read. An exact match wins at once; otherwise the longest tag contained in
// the line does. With "AB;ABC", the line "xABC" first matches AB and then gives 2 for the longer
// ABC.
int CJsBaseData::CheckMultiBiaoShi(FILE *fp, const char *tags, int /*line*/) {
    if (!fp || !tags)
        return -1;
    std::string line;
    if (!KvReadRawLine(fp, line, kTagLineBytes))
        return -1;
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
        trimmed.pop_back();
    int best = 0;
    size_t bestLen = 0;
    int index = 0;
    const std::string list = tags;
    for (size_t from = 0; from <= list.size();) {
        size_t semi = list.find(';', from);
        if (semi == std::string::npos)
            semi = list.size();
        const std::string tag = list.substr(from, semi - from);
        // Empty entries are counted too, so in "A;;B" the tag B is number 3.
        ++index;
        if (!tag.empty()) {
            if (trimmed == tag)
                return index;
            if (line.find(tag) != std::string::npos && tag.size() > bestLen) {
                best = index;
                bestLen = tag.size();
            }
        }
        from = semi + 1;
    }
    return best;
}

std::string KvTagMismatchText(const std::string &path) {
    return "文件类型不匹配 !\n" + path;
}

// ---------------------------------------------------------------- record reader
CJsRecordReader::CJsRecordReader(FILE *fp, const std::string &path, int linesRead)
    : m_fp(fp), m_path(path), m_line(linesRead) {
    m_buf[0] = '\0';
}

// Never returns null: at the end of the file the caller gets an empty text. The pointer is to the
// reader's own buffer, which the next call overwrites.
const char *CJsRecordReader::Next() {
    if (!m_fp || !fgets_skip_comment(m_buf, sizeof m_buf, m_fp, &m_line)) {
        m_buf[0] = '\0';
        ++m_line; // the line that is missing
    }
    return m_buf;
}

// Recounts the line number from the start of the file up to the present position and then returns
// there, for a stream that was also read by other means than Next.
void CJsRecordReader::SyncLine() {
    if (!m_fp)
        return;
    const long pos = std::ftell(m_fp);
    if (pos < 0 || std::fseek(m_fp, 0, SEEK_SET) != 0)
        return;
    int lines = 0, c = 0, last = '\n';
    for (long i = 0; i < pos && (c = std::getc(m_fp)) != EOF; ++i, last = c)
        if (c == '\n')
            ++lines;
    // A line read only in part counts as the current one: after "a\nb" there is one line end, and
    // the number is 2.
    m_line = last == '\n' ? lines : lines + 1;
    std::fseek(m_fp, pos, SEEK_SET);
}

bool CJsRecordReader::Range(const char *what, int value, int lo, int hi) {
    return Within(value >= lo && value <= hi, what, std::to_string(value), std::to_string(lo),
                  std::to_string(hi));
}

bool CJsRecordReader::Range(const char *what, float value, float lo, float hi) {
    // A NaN fails both comparisons and so is refused as out of range.
    return Within(value >= lo && value <= hi, what, KvPlainNumber(value), KvPlainNumber(lo),
                  KvPlainNumber(hi));
}

bool CJsRecordReader::Within(bool inRange, const char *what, const std::string &value,
                             const std::string &lo, const std::string &hi) {
    // After the first error every later check fails as well, even for a good value, so a caller
    // can run its checks in a row and still report the first fault.
    if (!m_error.empty())
        return false;
    if (!inRange)
        Fail((std::string(what) + " " + value + " 不在" + lo + "到" + hi + "之间").c_str());
    return inRange;
}

// Judges a scanned line by stored, the number of fields the scanner filled, against the number
// expected. A field that is present but was not stored is an error in any case; fields missing at
// the end are an error only where whole is set.
bool KvCheckRecordFields(CJsRecordReader &rd, const char *line, int fields, int stored, bool whole,
                         const char *const *names) {
    if (stored >= fields)
        return true;
    if (!*line || std::strncmp(line, "##", 2) == 0) { // the end, or the common block already
        rd.Fail("数据行缺失", line);
        return false;
    }
    // The fields of the line, split at commas as the scanner splits them; a
    // blank line holds none.
    const std::string text(line, std::strcspn(line, "\r\n"));
    std::vector<std::string> present;
    for (size_t from = 0; text.find_first_not_of(" \t") != std::string::npos;) {
        const size_t comma = text.find(',', from);
        present.push_back(text.substr(from, comma == std::string::npos ? comma : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The scanner stopped at a field the line does have. For "1,x,3" with stored 1, the message
    // names item 2 and quotes "x".
    if (stored < static_cast<int>(present.size())) {
        const std::string name = names && stored < fields ? std::string(names[stored]) + " " : "";
        rd.Fail(("数据行不完整, 第" + std::to_string(stored + 1) + "项 " + name + "\"" +
                 present[static_cast<size_t>(stored)] + "\" 不是有效数值")
                    .c_str(),
                line);
        return false;
    }
    if (whole) {
        // The first field the line lacks, by its place and name.
        const std::string lacks =
            names ? ", 第" + std::to_string(stored + 1) + "项 " + names[stored] + " 缺失" : "";
        rd.Fail(("数据行不完整" + lacks).c_str(), line);
        return false;
    }
    return true;
}

bool CJsRecordReader::Whole(const char *line, int fields, int stored) {
    return KvCheckRecordFields(*this, line, fields, stored, true);
}

// Keeps the first error only. The line number is the reader's current one, so call this before
// reading on.
void CJsRecordReader::Fail(const char *what, const std::string &raw) {
    if (!m_error.empty())
        return;
    std::string line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    char head[120];
    std::snprintf(head, sizeof head, " 第%d行: ", m_line);
    m_error =
        "数据文件 " + m_path + head + what + (line.empty() ? "" : ": " + line) + ", 文件不能读入 !";
}

// Shows the kept error, or a general text if there is none, and returns 0 so that a loader can
// return it directly.
int CJsRecordReader::Refuse() const {
    tell_error(6,
               m_error.empty() ? ("数据文件 " + m_path + " 不能读入 !").c_str() : m_error.c_str());
    return 0;
}
