// Lining shapes refuse geometry that makes no section (faces that do not exist, walls without
// height, no segments) before they compute.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {
struct FaceCase {
    const char *name;
    int type;
    std::function<void(CChenQiData &)> apply;
    std::string named; // in the code-201 message: the value's name, value and bound
};
} // namespace

// One or more cases per shape family: a thickness that reaches past the
// centre of its arc (inner radius r − t/2 ≤ 0), walls whose inner faces meet,
// slabs whose inner faces cross, walls without height, no segments.
TEST(ShapeFaces, DegenerateGeometryIsRefusedNamingTheValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FaceCase cases[] = {
        // ring: R 5, t 11 and the limit t = 2R itself
        {"ring thicker than its diameter", 0, [](CChenQiData &s) { s.yuanXing.ringThickness = 11; },
         "“衬砌厚度”的值11不合理，应小于10"},
        {"ring as thick as its diameter", 0, [](CChenQiData &s) { s.yuanXing.ringThickness = 10; },
         "“衬砌厚度”的值10不合理，应小于10"},
        // box: B 3, H 6
        {"box walls meet", 13, [](CChenQiData &s) { s.juXing.wallThickness = 6.5f; },
         "“侧墙厚度”的值6.5不合理，应小于6"},
        {"box slabs cross", 13, [](CChenQiData &s) { s.juXing.wallHeight = 0.5f; },
         "“顶板厚度”的值0.6不合理，应小于0.39999998"},
        // transition: fillets of radius 0.25 under 0.6 m members
        {"transition fillet", 12, [](CChenQiData &s) { s.jianBianDuan.filletRadius = 0.25f; },
         "“圆角厚度”的值0.6不合理，应小于0.5"},
        // portal arches: walls without height, a crown past its centre, a floor over the walls
        {"portal wall height 0", 3, [](CChenQiData &s) { s.chengMen.wallHeight = 0; },
         "“侧墙高度”的值0不合理"},
        {"portal wall height -6", 3, [](CChenQiData &s) { s.chengMen.wallHeight = -6; },
         "“侧墙高度”的值-6不合理"},
        {"portal wall height NaN", 3, [nan](CChenQiData &s) { s.chengMen.wallHeight = nan; },
         "“侧墙高度”的值nan不合理"},
        {"portal walls meet", 3, [](CChenQiData &s) { s.chengMen.wallThickness = 6; },
         "“侧墙厚度”的值6不合理，应小于6"},
        {"portal crown", 3, [](CChenQiData &s) { s.chengMen.crownThickness = 7; },
         "“顶拱厚度”的值7不合理，应小于6.9282"},
        {"portal floor over the walls", 3, [](CChenQiData &s) { s.chengMen.wallHeight = 0.2f; },
         "“底板厚度”的值0.6不合理，应小于0.4"},
        {"rounded corner", 4, [](CChenQiData &s) { s.chengMenYuanJiao.cornerRadius = 0.2f; },
         "“圆角厚度”的值0.6不合理，应小于0.4"},
        {"portal invert", 5, [](CChenQiData &s) { s.fanGong.invertThickness = 40; },
         "“底拱厚度”的值40不合理，应小于34.5"},
        // three-centred: R3 3; the subway section B 2.2
        {"three-centred crown", 6, [](CChenQiData &s) { s.sanDuan.crownThickness = 6.5f; },
         "厚度”的值6.5不合理，应小于6"},
        {"three-centred walls meet", 7,
         [](CChenQiData &s) { s.subWaySanDuan.wallThickness = 6.5f; },
         "“侧墙厚度”的值6.5不合理，应小于4.4"},
        // horseshoe: R1 9
        {"horseshoe invert", 9, [](CChenQiData &s) { s.maTi.invertThickness = 20; },
         "“底拱厚度”的值20不合理，应小于18"},
        {"curved wall invert", 14, [](CChenQiData &s) { s.qvQiang.invertThickness = 20; },
         "“底拱厚度”的值20不合理，应小于18"},
        // open shapes: the arch R 5, the portal arch without floor B 3
        {"arch", 1, [](CChenQiData &s) { s.gongXing.crownThickness = 11; },
         "“左拱厚度”的值11不合理，应小于10"},
        {"open portal wall height 0", 2,
         [](CChenQiData &s) { s.chengMenKaiKou.wallHeightLeft = 0; }, "“侧墙高度”的值0不合理"},
        {"open portal walls meet", 2,
         [](CChenQiData &s) { s.chengMenKaiKou.wallThicknessLeft = 6; },
         "“侧墙厚度”的值6不合理，应小于6"},
        {"open horseshoe side arch", 10,
         [](CChenQiData &s) { s.maTiKaiKou.sideFootThickness = 31; },
         "“侧拱厚度”的值31不合理，应小于30"},
        // every shape: segments
        {"no segments", 13, [](CChenQiData &s) { s.segmentsPerMember = 0; }, "计算分段数0不合理"},
        {"negative segments", 9, [](CChenQiData &s) { s.segmentsPerMember = -3; },
         "计算分段数-3不合理"},
    };
    for (const FaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = c.type;
        c.apply(sec);
        ExpectRefusedNaming(sec, c.named);
    }
}

// Faces that only just exist still compute: the check is the face's, not a margin.
TEST(ShapeFaces, ThickButSoundSectionsCompute) {
    CChenQiData sec;
    sec.traceOn = 0;
    sec.sectionType = 0;
    sec.yuanXing.ringThickness = 9.5f; // inner radius 0.25 m
    const CalcRun run = RunCalculation(sec);
    EXPECT_EQ(0, run.rc);
    JS_ERROR_CODE = 0;
}
