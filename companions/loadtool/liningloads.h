// Equivalent static blast loads of a tunnel lining for the lining module: the
// section the module leaves in [CQCC], the loads the engineer enters, and the
// two sections the module imports. No Qt.
//
// Units: section sizes in mm, E as the module writes it; loads in kN/m²;
// the dynamic coefficients without unit.
#pragma once

#include "companions/common/exchange.h"

#include <string>
#include <vector>

// [CQCC] as the module writes it: key, text (empty when missing).
struct KvLiningSectionValue {
    std::string key, label, unit, text;
};
// False (with the reason) when [CQCC] is missing. Values that are missing,
// not numbers or outside what the module writes (sizes and E positive, f and
// H not negative, r positive or -1 for no crown arc) are named in `notice`
// ("" when all are sound).
bool ReadLiningSection(std::vector<KvLiningSectionValue> &values, std::string &why,
                       std::string &notice);

struct KvLiningLoads {
    double cq1 = 50, cq2 = 50, cq3 = 50, ck = 1.0; // conventional: top, side, bottom; k
    double nq1 = 70, nq2 = 70, nq3 = 70, nk = 1.0; // nuclear
};

// [CQCWHZ] and [CQHWHZ]: "q1" top, "q2" side, "q3" bottom, "k".
bool WriteLiningLoads(const KvLiningLoads &loads);
