// The sizes, stirrup spacing and cover a section needs before any design.
#include "memberkit/section_check.h"

#include "corekit.h"

#include <string>

namespace {

// Gives the text for the first size not above 0, NaN included, or an empty string when all pass.
std::string SizeRefusal(std::initializer_list<SectionSize> sizes) {
    for (const SectionSize &s : sizes)
        if (!(s.mm > 0))
            return KvFormat("%s = %g(mm) 不大于0, 截面无法配筋 !", s.name, s.mm);
    return {};
}

// Cover at both faces must leave some depth: as = 35 refuses 70 mm but accepts 71. Sizes without
// coverInto are skipped.
std::string CoverRefusal(int as, std::initializer_list<SectionSize> sizes) {
    for (const SectionSize &s : sizes)
        if (s.coverInto && 2.0 * as >= s.mm)
            return KvFormat("配筋计算 as = %d(mm) 不小于%s = %g(mm) 的一半, 截面无法配筋 !", as,
                            s.name, s.mm);
    return {};
}

// An empty text means accepted; otherwise the reason goes to the report, if one is open, and to
// tell_error.
bool Refuse(FILE *fp, const std::string &why) {
    if (why.empty())
        return true;
    if (fp)
        KvFprintf(fp, "      ------  %s\n", why.c_str());
    tell_error(210, why.c_str());
    return false;
}

} // namespace

bool SectionDepthsDesignable(FILE *fp, int as, std::initializer_list<SectionSize> sizes) {
    std::string why = SizeRefusal(sizes);
    if (why.empty())
        why = CoverRefusal(as, sizes);
    return Refuse(fp, why);
}

// Each check runs only while no reason is found, so one message appears: sizes, then spacing, then
// cover.
bool SectionDesignable(FILE *fp, int spacing, int as, std::initializer_list<SectionSize> sizes) {
    std::string why = SizeRefusal(sizes);
    if (why.empty() && spacing <= 0)
        why = KvFormat("箍筋间距 s = %d(mm), 箍筋间距必须大于0 !", spacing);
    if (why.empty())
        why = CoverRefusal(as, sizes);
    return Refuse(fp, why);
}
