#include "app/xiangmutype.h"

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
    {"顶板", 33111},           {"外墙", 33112},     {"底板", 33113},
    {"临空墙", 33114},         {"单元隔墙", 33115}, {"门框墙", 33116},
    {"窗井墙", 33117},         {"连续梁", 33118},   {"井字梁", 33119},
    {"无梁楼盖", 33120},       {"刚架", 33121},     {"矩形底球面扁壳", 32816},
    {"正六边形底球面扁壳", 32817}, {"圆形底球面扁壳", 32818}, {"梁截面配筋", 33122},
    {"柱截面配筋", 33123},
};
const TypeRow kVariant12[] = {
    {"顶板", 33111},   {"底板", 33113},   {"外墙", 33112},
    {"内墙", 33127},   {"单元隔墙", 33115}, {"临空墙", 33114},
    {"门框墙", 33116}, {"连续梁", 33118}, {"消波", 33126},
};
const TypeRow kVariant3[] = {{"门框墙", 33116}, {"衬砌", 33125}, {"消波", 33126}};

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
