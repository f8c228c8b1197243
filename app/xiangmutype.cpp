#include "app/xiangmutype.h"
#include "app/kvids.h"
#include "services/barename.h"
#include "winapi.h"

#include <QByteArray>

#include <algorithm>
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

// Percent escapes keep the path in ASCII; '/' stays readable.
std::string Escape(const std::string &bytes) {
    return QByteArray::fromStdString(bytes).toPercentEncoding("/").toStdString();
}

std::string Unescape(const std::string &text) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// UTF-8 text with at least one character beyond ASCII.
bool IsUtf8Text(const std::string &s) {
    return KvIsUtf8(s) && std::any_of(s.begin(), s.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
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
    const std::string exact = Unescape(KvGetProfileString(kSection, kExactKey, "", ini));
    if (!exact.empty() && LineForm(exact) == path)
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
