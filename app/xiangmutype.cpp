#include "app/xiangmutype.h"
#include "app/kvids.h"
#include "services/barename.h"
#include "winapi.h"

#include <cstdint>
#include <filesystem>

XiangMuType G_XiangMuType[kMaxXiangMuType];
int G_nXiangMuType = 0;
int G_nVariant = 0;
int G_nPrevVariant = 0;
int G_bSwitchVariant = 0;
unsigned char G_bFirstOpen = 1;

const std::string G_strVariantDJ = "单建式";
const std::string G_strVariantCC = "成层式";
const std::string G_strVariantKD = "坑地道";

namespace {
struct TypeRow {
    const char *name;
    int cmd;
};

const TypeRow kDefault[] = {
    {"顶板", kvid::ID_CALC_ROOF_SLAB},
    {"外墙", kvid::ID_CALC_OUTER_WALL},
    {"底板", kvid::ID_CALC_FLOOR_SLAB},
    {"临空墙", kvid::ID_CALC_EXPOSED_WALL},
    {"单元隔墙", kvid::ID_CALC_PARTITION_WALL},
    {"门框墙", kvid::ID_CALC_DOORFRAME_WALL},
    {"窗井墙", kvid::ID_CALC_WINDOWWELL_WALL},
    {"连续梁", kvid::ID_CALC_CONT_BEAM},
    {"井字梁", kvid::ID_CALC_CROSS_BEAMS},
    {"无梁楼盖", kvid::ID_CALC_FLAT_SLAB},
    {"刚架", kvid::ID_CALC_RIGID_FRAME},
    {"矩形底球面扁壳", kvid::ID_CALC_RECT_SHELL},
    {"正六边形底球面扁壳", kvid::ID_CALC_HEX_SHELL},
    {"圆形底球面扁壳", kvid::ID_CALC_CIRC_SHELL},
    {"梁截面配筋", kvid::ID_CALC_BEAM_SECTION},
    {"柱截面配筋", kvid::ID_CALC_COLUMN_SECTION},
};
const TypeRow kVariant12[] = {
    {"顶板", kvid::ID_CALC_ROOF_SLAB},          {"底板", kvid::ID_CALC_FLOOR_SLAB},
    {"外墙", kvid::ID_CALC_OUTER_WALL},         {"内墙", kvid::ID_CALC_INNER_WALL},
    {"单元隔墙", kvid::ID_CALC_PARTITION_WALL}, {"临空墙", kvid::ID_CALC_EXPOSED_WALL},
    {"门框墙", kvid::ID_CALC_DOORFRAME_WALL},   {"连续梁", kvid::ID_CALC_CONT_BEAM},
    {"消波", kvid::ID_CALC_WAVE_ELIM},
};
const TypeRow kVariant3[] = {{"门框墙", kvid::ID_CALC_DOORFRAME_WALL},
                             {"衬砌", kvid::ID_CALC_LINING},
                             {"消波", kvid::ID_CALC_WAVE_ELIM}};

template <std::size_t N> void Put(const TypeRow (&rows)[N]) {
    for (int i = 0; i < kMaxXiangMuType; ++i)
        G_XiangMuType[i] = XiangMuType{};
    for (std::size_t i = 0; i < N; ++i)
        G_XiangMuType[i] = XiangMuType{rows[i].name, rows[i].cmd, 1};
    G_nXiangMuType = static_cast<int>(N);
}

// The default table is in force from the start.
[[maybe_unused]] const int g_init = (Put(kDefault), 0);
} // namespace

void SetXiangMuTypes(int v) {
    switch (v) {
    case 1:
    case 2:
        Put(kVariant12);
        break;
    case 3:
        Put(kVariant3);
        break;
    default:
        Put(kDefault);
        break;
    }
}

namespace {
constexpr const char *kSection = "CurWorkSeting";
constexpr const char *kPathKey = "CurWorkPath";
// The path's UTF-8 bytes in ASCII ("%XX" escapes), kept beside the GBK one
// only when GBK cannot write the path: the GBK line alone would read back with
// '?' in place of those letters.
constexpr const char *kExactKey = "CurWorkPathUtf8";

// The path as the GBK line holds it: control characters (which would break
// the line) as '?', letters GBK lacks as '?' too.
std::string LineForm(const std::string &utf8) {
    std::string line = utf8;
    for (char &c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return GbkToUtf8(Utf8ToGbk(line));
}

std::string Escape(const std::string &bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// False for a malformed escape.
bool Unescape(const std::string &text, std::string &bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        const int hi = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
        if (lo < 0)
            return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Well-formed UTF-8 with at least one non-ASCII character (shortest forms, no
// surrogates, nothing past U+10FFFF).
bool IsUtf8Text(const std::string &s) {
    bool wide = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        wide = true;
        i += n + 1;
    }
    return wide;
}

bool IsDirectory(const std::string &dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(dir, ec);
}
} // namespace

std::string ReadCurWorkPath(int v) {
    const std::string ini = VariantIniFile(v);
    const std::string path = KvGetProfileString(kSection, kPathKey, "", ini, 1024);
    // The exact form, while the GBK line is still the one written with it.
    std::string exact;
    if (Unescape(KvGetProfileString(kSection, kExactKey, "", ini), exact) && !exact.empty() &&
        LineForm(exact) == path)
        return KvDirPath(exact);
    // A file saved as UTF-8 by hand: its bytes read as GBK name no directory,
    // read as UTF-8 they name one that is there.
    const std::string raw = Utf8ToGbk(path);
    if (GbkToUtf8(raw) == path && IsUtf8Text(raw) && !IsDirectory(KvDirPath(path)) &&
        IsDirectory(KvDirPath(raw)))
        return KvDirPath(raw);
    return KvDirPath(path);
}

bool WriteCurWorkPath(int v, const std::string &dir) {
    const std::string line = LineForm(dir);
    if (line == dir)
        return KvWriteProfileKeys(kSection, {{kPathKey, dir}}, {kExactKey}, VariantIniFile(v),
                                  KvWriteKind::Record);
    return KvWriteProfileKeys(kSection, {{kPathKey, line}, {kExactKey, Escape(dir)}}, {},
                              VariantIniFile(v), KvWriteKind::Record);
}

const char *VariantIniFile(int v) {
    switch (v) {
    case 1:
        return "KV_DJ.INI";
    case 2:
        return "KV_CC.INI";
    case 3:
        return "KV_KD.INI";
    default:
        return "KV.INI";
    }
}

std::string VariantName(int v) {
    switch (v) {
    case 1:
        return G_strVariantDJ;
    case 2:
        return G_strVariantCC;
    case 3:
        return G_strVariantKD;
    default:
        return {};
    }
}

std::string VariantSuffix(int v) {
    const std::string n = VariantName(v);
    return n.empty() ? n : " [" + n + "]";
}

int FindXiangMuType(const std::string &name) {
    for (int i = 0; i < G_nXiangMuType; ++i)
        if (G_XiangMuType[i].name == name)
            return i;
    return -1;
}
