// A regular rigid frame as the layout editor leaves it for an item: bays of
// 6 m, storeys of 3.6 m, fixed feet, 80 kN/m on the beams and a horizontal
// node load of 40 kN per storey level (kN, m).
#pragma once

#include "framefem.h"

#include <string>

inline void KvBenchWriteFrame(const std::string &model, int bays, int storeys) {
    CJsBzData_Frm m(model + "_StrLdA-1.DAT");
    auto node = [&](int i, int j) { return j * (bays + 1) + i + 1; };
    for (int j = 0; j <= storeys; ++j)
        for (int i = 0; i <= bays; ++i)
            m.nodes.push_back({node(i, j), 1000 + node(i, j), 6.0 * i, 3.6 * j});
    auto member = [&](int a, int b, double H, double w) {
        const int no = int(m.lines.size()) + 1;
        m.lines.push_back({no, 2000 + no, 0, a, b, 0, 0});
        FrmMember mb;
        mb.no = no, mb.ident = 3000 + no, mb.line = no, mb.group = no, mb.sec[1] = H,
        mb.sec[2] = 400;
        if (w != 0)
            mb.loads.push_back({8, 1, {0, w, 0, 6.0, w}});
        m.members.push_back(mb);
    };
    for (int j = 0; j < storeys; ++j)
        for (int i = 0; i <= bays; ++i)
            member(node(i, j), node(i, j + 1), 500, 0);
    for (int j = 1; j <= storeys; ++j)
        for (int i = 0; i < bays; ++i)
            member(node(i, j), node(i + 1, j), 700, 80);
    for (int i = 0; i <= bays; ++i)
        m.supports.push_back({i + 1, 4000 + i, node(i, 0), 1, 0, 3, 1.0});
    for (int j = 1; j <= storeys; ++j)
        m.nodeLoads.push_back({node(0, j), 1, 40.0 * j, 0, 0});
    m.Write_All();
}
