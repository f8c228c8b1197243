/*
 * Reads the lining section the caller left and writes back the two load sets. Only a section
 * without keys ends the run with a reason; single bad values are collected into a notice and
 * reading still succeeds, because the loads are entered by hand and not computed from them.
 */
#include "companions/loadtool/liningloads.h"

#include "corekit.h"
#include "winapi.h"

bool ReadLiningSection(std::vector<KvLiningSectionValue> &values, std::string &why,
                       std::string &notice) {
    values = {{"L", "净宽 L", "mm", ""},        {"H", "直墙高 H", "mm", ""},
              {"f", "拱矢高 f", "mm", ""},      {"r", "拱内半径 r", "mm", ""},
              {"Hg", "拱厚 Hg", "mm", ""},      {"Hs", "墙厚 Hs", "mm", ""},
              {"E", "混凝土弹性模量 E", "", ""}};
    const std::string path = KvExchangeFilePath();
    if (KvGetProfileSectionKeys("CQCC", path).empty()) {
        why = "没有衬砌截面数据: " + path +
              " 中缺少 [CQCC]。\n请从衬砌的\"荷载计算>>\"按钮启动本程序。";
        return false;
    }
    std::string bad;
    for (KvLiningSectionValue &v : values) {
        double x = 0;
        // The text is kept even when the value is rejected, so the form can show what the file
        // holds.
        const KvField got = KvReadExchangeField("CQCC", v.key, x, &v.text);
        // r = -1 is the one negative value accepted; f and H may be 0, while the remaining sizes
        // and E must be above 0.
        const bool sound = v.key == "r"                   ? x > 0 || x == -1
                           : v.key == "f" || v.key == "H" ? x >= 0
                                                          : x > 0;
        if (got != KvField::Number || !sound)
            bad += KvExchangeFieldLine(v.label, v.key, got, v.text, "不合理");
    }
    notice.clear();
    if (!bad.empty())
        notice = path + " 中衬砌截面 [CQCC] 的以下数值缺少或不对:\n" + bad +
                 "荷载从本程序的默认值开始, 请核对衬砌的输入。";
    return true;
}

bool WriteLiningLoads(const KvLiningLoads &l) {
    const auto F = [](double v) { return KvFormatNumber("%f", v); };
    // Both sections go in one call, so a caller cannot find new conventional loads beside old
    // nuclear ones.
    return KvWriteExchangeSections(
        {{"CQCWHZ", {{"q1", F(l.cq1)}, {"q2", F(l.cq2)}, {"q3", F(l.cq3)}, {"k", F(l.ck)}}},
         {"CQHWHZ", {{"q1", F(l.nq1)}, {"q2", F(l.nq2)}, {"q3", F(l.nq3)}, {"k", F(l.nk)}}}});
}
