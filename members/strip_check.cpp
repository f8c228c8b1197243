// One-strip checks of walls and slabs.
#include "members/strip_check.h"

#include "corekit.h"
#include "memberkit.h"

#include <cmath>
#include <memory>

namespace {

// Accepts a null result, so a caller may run a check only for its return value.
void Fill(StripResult *r, float As, float As1) {
    if (r) {
        r->As = As;
        r->As1 = As1;
    }
}

// The areas of a finished design: −1 on both faces when over-reinforced; 0
// when the design stopped on an error.
template <class Design> int Finish(const Design &d, StripResult *r) {
    // The error is tested before the areas are read. On an error the result keeps the zeros that
    // both callers fill in at the start, so 0 with a return of 0 means no design, while -1 with a
    // return of 1 means over-reinforced.
    if (JS_ERROR_CODE != 0)
        return 0;
    if (d.if_CJCX())
        Fill(r, -1, -1);
    else
        Fill(r, d.As, d.As1);
    return 1;
}

} // namespace

// Designs a one-metre strip with the same design settings as ComputeSlab, for a moment in kN.m/m.
int CheckSlabBending(float M, const StripSection &s, StripResult *r) {
    JS_ERROR_CODE = 0;
    Fill(r, 0, 0);
    auto beam = std::make_unique<PJ_BEAM_KV>();
    beam->Ini_QiangBan(s.con, s.rein, 1, 0, s.as, s.as, BEAM_GENERAL, 1.0f, s.steam, BEAM_KV_MEMBER,
                       1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    if (JS_ERROR_CODE != 0)
        return 0;
    // The sign of M is dropped, so -12.5 and 12.5 give the same areas and the caller must know
    // which face is in tension.
    beam->set_value(std::fabs(M) * 1e6f, 0, 0, 1000, static_cast<float>(s.t), 0, 1.2f, 0);
    beam->Bent_SJ();
    return Finish(*beam, r);
}

// F is in kN/m with compression positive. It is turned into newtons with compression negative, so
// 200 becomes -200000.
int CheckWallSection(float M, float F, const StripSection &s, StripResult *r) {
    JS_ERROR_CODE = 0;
    Fill(r, 0, 0);
    const float N = -F * 1000.0f; // N, compression negative
    // A negative F means tension, which is refused with a message. F = 0 passes and is designed as
    // bending without axial force.
    if (N > 0) {
        tell_error(301, "此版本无抗拉验算功能 !");
        return 0;
    }
    auto column = std::make_unique<PJ_COLUMN_FDC_KV>();
    // A wall strip: the wall minima and 0.8 on the compressive strength
    // (GB50038-2005 4.10.3).
    column->Ini(s.con, s.rein, 1, 0, s.as, 0.8f, s.steam, 1, COLUMN_KV_WALL, 1.0f);
    if (JS_ERROR_CODE != 0)
        return 0;
    column->set_value(std::fabs(M) * 1e6f, 0, 0, 0, N, 1000, static_cast<float>(s.t),
                      static_cast<float>(s.height), COLUMN_RECT, 0);
    column->PianLaYa();
    return Finish(*column, r);
}

// Prints the areas as they stand, so an over-reinforced section shows -1.00.
std::string SlabCheckText(float M, const StripResult &r) {
    CNumericLocale cLocale;
    return "已知条件：\n" + KvFormat("弯矩 = %.2f(kN.m/m)\n", M) + "\n配筋结果：\n" +
           KvFormat("As = %.2f(mm2/m)\n", r.As) + KvFormat("As' = %.2f(mm2/m)\n", r.As1);
}

// position counts bottom, right, top, left from 0, the edge order used for slabs. A value outside
// 0 to 3 leaves the name blank instead of reading past the table.
std::string WallCheckText(int position, float M, float F, const StripResult &r) {
    CNumericLocale cLocale;
    static const char *const kPos[4] = {"下", "右", "上", "左"};
    const char *pos = position >= 0 && position < 4 ? kPos[position] : "";
    return KvFormat("对应板位置：%s\n", pos) + "\n已知条件：\n" +
           KvFormat("弯矩 = %.2f(kN.m/m)\n", M) + KvFormat("竖向力 = %.2f(kN/m)\n", F) +
           "\n配筋结果：\n" + KvFormat("As = %.2f(mm2/m)\n", r.As) +
           KvFormat("As' = %.2f(mm2/m)\n", r.As1);
}
