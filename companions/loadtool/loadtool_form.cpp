/*
 * Shows the lining section as read-only rows and takes eight load values, starting from the
 * defaults of KvLiningLoads. Loads gathers the fields into that struct and Write passes it on to
 * the exchange file.
 */
#include "companions/loadtool/loadtool_form.h"

namespace {
constexpr double kMaxLoad = 1e5;         // kN/m²: anything beyond is a typing error
constexpr double kMaxDynamicFactor = 10; // likewise for k
} // namespace

CLoadToolForm::CLoadToolForm(const std::vector<KvLiningSectionValue> &section, QWidget *parent)
    : CCompanionForm(QStringLiteral("衬砌荷载"), parent) {
    // Rows follow the order of the section list. A dash marks a missing value; a bad one appears
    // as written.
    for (const KvLiningSectionValue &v : section)
        AddInfoRow(v.label, v.text.empty() ? "—" : v.text, v.unit);
    const KvLiningLoads d;
    // Both load sets use q1 to k in the file, so the form's keys carry a C or N prefix to stay
    // distinct.
    AddField({"CQ1", "常规武器 顶部荷载 q1", "kN/m²", d.cq1, 0, false, kMaxLoad});
    AddField({"CQ2", "常规武器 侧向荷载 q2", "kN/m²", d.cq2, 0, false, kMaxLoad});
    AddField({"CQ3", "常规武器 底部荷载 q3", "kN/m²", d.cq3, 0, false, kMaxLoad});
    AddField({"CK", "常规武器 动力系数 k", "", d.ck, 0, true, kMaxDynamicFactor});
    AddField({"NQ1", "核武器 顶部荷载 q1", "kN/m²", d.nq1, 0, false, kMaxLoad});
    AddField({"NQ2", "核武器 侧向荷载 q2", "kN/m²", d.nq2, 0, false, kMaxLoad});
    AddField({"NQ3", "核武器 底部荷载 q3", "kN/m²", d.nq3, 0, false, kMaxLoad});
    AddField({"NK", "核武器 动力系数 k", "", d.nk, 0, true, kMaxDynamicFactor});
}

// The keys must match those given to AddField in the constructor.
KvLiningLoads CLoadToolForm::Loads() const {
    KvLiningLoads l;
    l.cq1 = Value("CQ1");
    l.cq2 = Value("CQ2");
    l.cq3 = Value("CQ3");
    l.ck = Value("CK");
    l.nq1 = Value("NQ1");
    l.nq2 = Value("NQ2");
    l.nq3 = Value("NQ3");
    l.nk = Value("NK");
    return l;
}

bool CLoadToolForm::Write() {
    return WriteLiningLoads(Loads());
}
