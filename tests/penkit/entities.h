// Test helper: the entities of one kind in a drawing, in drawing order.
#pragma once

#include "corekit.h"

#include <vector>

inline std::vector<DxfEntity> Of(const DXF &d, DxfKind kind) {
    std::vector<DxfEntity> out;
    for (const DxfEntity &e : d.Entities())
        if (e.kind == kind)
            out.push_back(e);
    return out;
}
