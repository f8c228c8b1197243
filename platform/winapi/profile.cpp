// Profile (INI) files: GBK on disk, read and written line by line so that a
// write touches only the line of its key.
#include "winapi.h"
#include "winapi/internal.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Equality of two GBK strings ignoring ASCII case. The trail byte of a
// double-byte character may look like an ASCII letter, so it is compared as is.
bool GbkEqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 0x81 && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Longest prefix of a GBK string that fits in maxBytes without splitting a character.
std::string CutGbk(const std::string &s, size_t maxBytes) {
    size_t i = 0;
    while (i < s.size()) {
        size_t n = (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) ? 2 : 1;
        if (i + n > maxBytes)
            break;
        i += n;
    }
    return s.substr(0, i);
}

struct Line {
    std::string text; // without the line end
    std::string end;  // "\r\n", "\n", "\r" or "" (last line without end)
};

// CR, LF and CR LF all end a line.
std::vector<Line> SplitLines(const std::string &data) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t stop = std::min(data.find_first_of("\r\n", pos), data.size());
        size_t next = stop;
        if (next < data.size())
            next += data.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back(Line{data.substr(pos, stop - pos), data.substr(stop, next - stop)});
        pos = next;
    }
    return lines;
}

// Replaces the file with the lines. corekit writes a temporary file and
// renames it over the old one only when every byte was written: a full disk
// leaves the old file; the caller names the kind of write.
std::string Join(const std::vector<Line> &lines) {
    std::string out;
    for (const Line &l : lines)
        out += l.text + l.end;
    return out;
}

bool WriteLines(const std::string &file, const std::vector<Line> &lines, KvWriteKind kind) {
    return KvWriteBinaryFile(file, Join(lines), kind);
}

// Section name of a "[name]" line, or false.
bool SectionOf(const std::string &text, std::string &name) {
    std::string t = Trim(text);
    if (t.empty() || t[0] != '[')
        return false;
    size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Key and value of a "key=value" line, or false.
bool KeyOf(const std::string &text, std::string &key, std::string &value) {
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
    return true;
}

bool ReadAll(const std::string &path, std::string &data) {
    // a regular file, through a link the rule follows, no larger than settings are
    return KvReadBinaryFile(path, data, KvReadKind::Settings);
}

// Finds section/key (GBK) in the lines; returns the key's line index, or -1.
// sectionLine / lastInSection tell where the section is (-1 when missing).
long FindKey(const std::vector<Line> &lines, const std::string &section, const std::string &key,
             long &sectionLine, long &lastInSection) {
    sectionLine = lastInSection = -1;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, k, v;
        if (SectionOf(lines[i].text, name)) {
            if (inSection)
                break; // only the first matching section counts
            if (GbkEqualNoCase(name, section)) {
                inSection = true;
                sectionLine = lastInSection = static_cast<long>(i);
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(lines[i].text).empty())
            lastInSection = static_cast<long>(i);
        if (KeyOf(lines[i].text, k, v) && GbkEqualNoCase(k, key))
            return static_cast<long>(i);
    }
    return -1;
}

bool HasLineBreak(const std::string &s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

} // namespace

std::string KvWindowsDir() {
    return KvSettingsDir();
}

std::string KvResolveProfilePath(const std::string &path) {
    std::string full = path.find('/') == std::string::npos ? KvWindowsDir() + path : path;
    std::error_code ec;
    if (fs::exists(full, ec))
        return full;
    fs::path p(full);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string want = p.filename().string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string have = it->path().filename().string();
        if (have.size() == want.size() &&
            std::equal(have.begin(), have.end(), want.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return it->path().string();
    }
    return full;
}

// The raw value of section/key (both in the file's encoding), or false.
static bool ReadValue(const std::string &file, const std::string &section, const std::string &key,
                      std::string &value) {
    std::string data;
    if (!ReadAll(file, data))
        return false;
    std::vector<Line> lines = SplitLines(data);
    long sec, last;
    long at = FindKey(lines, section, key, sec, last);
    if (at < 0)
        return false;
    std::string k;
    KeyOf(lines[at].text, k, value);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return true;
}

std::string KvGetProfileString(const std::string &section, const std::string &key,
                               const std::string &def, const std::string &path,
                               std::size_t bufSize) {
    std::string v;
    if (!ReadValue(KvResolveProfilePath(path), Utf8ToGbk(section), Utf8ToGbk(key), v))
        v = Utf8ToGbk(def);
    if (bufSize > 0)
        v = CutGbk(v, bufSize - 1);
    return GbkToUtf8(v);
}

int KvGetProfileInt(const std::string &section, const std::string &key, int def,
                    const std::string &path) {
    // A marker default that no trimmed value can equal tells "missing" apart.
    static const std::string missing("\n");
    std::string v = KvGetProfileString(section, key, missing, path);
    if (v == missing)
        return def;
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

namespace {
// A section name, key and value that write as one line each and read back as given.
bool Writable(const std::string &section, const std::string &key, const std::string &value) {
    return !section.empty() && !key.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && key.find('=') == std::string::npos &&
           section.find(']') == std::string::npos && Trim(key) == key;
}
} // namespace

bool KvWriteProfileString(const std::string &section, const std::string &key,
                          const std::string &value, const std::string &path, KvWriteKind kind) {
    return KvWriteProfileKeys(section, {{key, value}}, {}, path, kind);
}

bool KvWriteProfileKeys(const std::string &section,
                        const std::vector<std::pair<std::string, std::string>> &set,
                        const std::vector<std::string> &remove, const std::string &path,
                        KvWriteKind kind) {
    for (const auto &[key, value] : set)
        if (!Writable(section, key, value))
            return false;
    const std::string file = KvResolveProfilePath(path);
    const std::string sec = Utf8ToGbk(section);

    std::string data;
    std::error_code existsError;
    // A missing file starts empty; one that exists but cannot be read is never
    // overwritten with the keys alone.
    if (!ReadAll(file, data) && fs::exists(file, existsError))
        return false;
    std::vector<Line> lines = SplitLines(data);
    const std::string eol = data.find("\r\n") != std::string::npos ? "\r\n" : "\n";

    bool removed = false;
    for (const std::string &key : remove) {
        long secLine, last, at;
        while ((at = FindKey(lines, sec, Utf8ToGbk(key), secLine, last)) >= 0) {
            lines.erase(lines.begin() + at);
            removed = true;
        }
    }
    if (set.empty() && !removed)
        return true; // nothing to change: the file is not touched
    for (const auto &[key, value] : set) {
        const std::string k = Utf8ToGbk(key), v = Utf8ToGbk(value);
        long secLine, last;
        long at = FindKey(lines, sec, k, secLine, last);
        if (at >= 0) {
            lines[at].text = k + "=" + v;
        } else if (secLine >= 0) {
            if (lines[last].end.empty())
                lines[last].end = eol;
            lines.insert(lines.begin() + last + 1, Line{k + "=" + v, eol});
        } else {
            if (!lines.empty() && lines.back().end.empty())
                lines.back().end = eol;
            lines.push_back(Line{"[" + sec + "]", eol});
            lines.push_back(Line{k + "=" + v, eol});
        }
    }

    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty() && path.find('/') == std::string::npos)
        fs::create_directories(parent, ec); // the settings directory may be new
    return WriteLines(file, lines, kind);
}

namespace {
// Lines [begin, end) of the first section named `section` (GBK); false when missing.
bool SectionRange(const std::vector<Line> &lines, const std::string &section, size_t &begin,
                  size_t &end) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!SectionOf(lines[i].text, name) || !GbkEqualNoCase(name, section))
            continue;
        begin = i;
        end = i + 1;
        while (end < lines.size() && !SectionOf(lines[end].text, name))
            ++end;
        return true;
    }
    return false;
}
} // namespace

std::vector<std::string> KvGetProfileSectionKeys(const std::string &section,
                                                 const std::string &path) {
    std::vector<std::string> keys;
    std::string data;
    if (!ReadAll(KvResolveProfilePath(path), data))
        return keys;
    const std::vector<Line> lines = SplitLines(data);
    size_t b = 0, e = 0;
    if (!SectionRange(lines, Utf8ToGbk(section), b, e))
        return keys;
    for (size_t i = b + 1; i < e; ++i) {
        std::string k, v;
        const std::string t = Trim(lines[i].text);
        if (t.compare(0, 1, ";") != 0 && KeyOf(lines[i].text, k, v) && !k.empty())
            keys.push_back(GbkToUtf8(k));
    }
    return keys;
}

bool KvSetProfileSections(std::string &gbkBytes, const std::vector<KvProfileSection> &sections,
                          const std::vector<std::string> &drop) {
    for (const KvProfileSection &sec : sections)
        for (const auto &[k, v] : sec.keys)
            if (!Writable(sec.name, k, v))
                return false;
    std::vector<Line> lines = SplitLines(gbkBytes);
    const std::string eol = gbkBytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> gone = drop;
    for (const KvProfileSection &sec : sections)
        gone.push_back(sec.name);
    for (const std::string &name : gone) {
        // Every section of the name: a later duplicate would outlive the answer.
        size_t b = 0, e = 0;
        while (!name.empty() && SectionRange(lines, Utf8ToGbk(name), b, e))
            lines.erase(lines.begin() + static_cast<long>(b), lines.begin() + static_cast<long>(e));
    }
    if (!sections.empty() && !lines.empty() && lines.back().end.empty())
        lines.back().end = eol;
    for (const KvProfileSection &sec : sections) {
        lines.push_back(Line{"[" + Utf8ToGbk(sec.name) + "]", eol});
        for (const auto &[k, v] : sec.keys)
            lines.push_back(Line{Utf8ToGbk(k) + "=" + Utf8ToGbk(v), eol});
    }
    gbkBytes = Join(lines);
    return true;
}

bool KvDeleteProfileSection(const std::string &section, const std::string &path, KvWriteKind kind) {
    const std::string file = KvResolveProfilePath(path);
    std::string data;
    if (!ReadAll(file, data))
        return !fs::exists(file);
    std::vector<Line> lines = SplitLines(data);
    size_t b = 0, e = 0;
    if (!SectionRange(lines, Utf8ToGbk(section), b, e))
        return true;
    lines.erase(lines.begin() + static_cast<long>(b), lines.begin() + static_cast<long>(e));
    return WriteLines(file, lines, kind);
}

std::string KvUserSettingsFile() {
    if (const char *env = std::getenv("KV_USER_SETTINGS"); env && *env)
        return std::string(env);
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/KV/user.ini"))
        .toStdString();
}

// The settings file is UTF-8 (the user edits it by hand); its section is the
// registry-style key and its key the value's name.
std::string KvGetUserSetting(const std::string &key) {
    std::string k = key;
    for (char &c : k)
        if (c == '/')
            c = '\\';
    size_t split = k.find_last_of('\\');
    if (split == std::string::npos)
        return std::string();
    std::string v;
    if (!ReadValue(KvUserSettingsFile(), k.substr(0, split), k.substr(split + 1), v))
        return std::string();
    return v;
}
