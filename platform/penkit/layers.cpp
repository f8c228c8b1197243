// The pens' numbered layers and global settings.
#include "penkit.h"

// Holds the table behind the numbered layers: the constructor fills it through SetLayer, and the
// steel and dimension lookups read it through GetLayer.
TB_ENV G_TbEnv;

// The 24 slots must exist before the first SetLayer, which ignores numbers outside the table;
// slots not set here, such as 0 or 22, keep an empty name and so count as no layer.
CLayerManager::CLayerManager() : m_layers(LYR_COUNT) {
    SetLayer(LYR_AXIS, "AXIS", 1, "CENTER");
    SetLayer(LYR_DIM, "DIM", 3, nullptr);
    SetLayer(LYR_TEXT, "TEXT", 7, nullptr);
    SetLayer(LYR_TITLE, "TITLE", 7, nullptr);
    SetLayer(LYR_HATCH, "HATCH", 8, nullptr);
    SetLayer(LYR_LOAD, "LOAD", 4, nullptr);
    SetLayer(LYR_SYMBOL, "SYMBOL", 2, nullptr);
    SetLayer(LYR_CONCRETE, "CONCRETE", 7, nullptr);
    SetLayer(LYR_HIDDEN, "HIDDEN", 8, "DASHED");
    SetLayer(LYR_STEEL, "STEEL", 1, nullptr);
    SetLayer(LYR_STIRRUP, "STIRRUP", 6, nullptr);
    SetLayer(LYR_STEELTEXT, "STEEL-TEXT", 3, nullptr);
}

void CLayerManager::SetLayer(int no, const char *name, int color, const char *ltype) {
    if (no < 0 || no >= static_cast<int>(m_layers.size()))
        return;
    Entry &e = m_layers[no];
    e.name = name ? name : "";
    e.color = color;
    // A null line type is kept as empty text, which GetLayer then hands out, as for DIM.
    e.ltype = ltype ? ltype : "";
}

int CLayerManager::GetLayer(int no, std::string *name, int *color, std::string *ltype) const {
    if (no < 0 || no >= static_cast<int>(m_layers.size()) || m_layers[no].name.empty())
        return 0;
    const Entry &e = m_layers[no];
    if (name)
        *name = e.name;
    if (color)
        *color = e.color;
    if (ltype)
        *ltype = e.ltype;
    return 1;
}

int CLayerManager::GetSteelLyr(int steelKind, std::string *name, int *color,
                               std::string *ltype) const {
    // Kind 1 reads slot 21, while 0, 2 or 999 read slot 20; a removed slot gives 0.
    return GetLayer(steelKind == STEEL_STIRRUP ? LYR_STIRRUP : LYR_STEEL, name, color, ltype);
}

int CLayerManager::GetDimLyr(std::string *name, int *color, std::string *ltype) const {
    return GetLayer(LYR_DIM, name, color, ltype);
}
