// Test helper: the portal of the rigid-frame dialog tests (6 m × 4 m, fixed
// feet, 60 kN/m on the beam) written in the layout editor's format.
#pragma once

#include "framefem.h"

#include <gtest/gtest.h>

#include <string>

// Writes the portal as the model `model` ("<model>_StrLdA-1.DAT"); ASSERTs inside.
inline void WriteGjPortal(const std::string &model) {
    CJsBzData_Frm m(model + "_StrLdA-1.DAT");
    m.nodes = {{1, 1001, 0, 0}, {2, 1002, 6, 0}, {3, 1003, 0, 4}, {4, 1004, 6, 4}};
    m.lines = {{1, 2001, 0, 1, 3, 0, 0}, {2, 2002, 0, 2, 4, 0, 0}, {3, 2003, 0, 3, 4, 0, 0}};
    for (int i = 1; i <= 3; ++i) {
        FrmMember b;
        b.no = i, b.ident = 1000 + i, b.line = i, b.group = i;
        if (i == 3)
            b.loads.push_back({8, 1, {0, 60, 0, 6, 60}});
        m.members.push_back(b);
    }
    m.supports = {{1, 3001, 1, 1, 0, 3, 1.0}, {2, 3002, 2, 1, 0, 3, 1.0}};
    ASSERT_EQ(m.Write_All(), 1);
}
