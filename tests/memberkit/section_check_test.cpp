// The one rule every design with a cover applies first: sizes above 0, then a
// cover below half of every depth the section bends over, told once by name.
#include "memberkit.h"

#include "../support/mem_file.h"
#include "../support/messages.h"

#include <gtest/gtest.h>

#include <string>

TEST(SectionCheck, CoverBelowHalfEveryDepthDesigns) {
    // h0 = h − as must leave a lever arm above the compression bars at as:
    // h − as > as, i.e. 2·as < h. The largest whole millimetre below h/2 designs.
    struct Case {
        const char *name;
        int as;
        double h, b;
        bool bIsDepth;
        const char *says; // empty: designable
    } cases[] = {
        {"as 149 in h 300: largest whole mm below h/2", 149, 300, 300, true, ""},
        {"as 150 in h 300: exactly h/2", 150, 300, 300, true, "as = 150(mm) 不小于h = 300(mm)"},
        {"as 150 in h 301: odd depth", 150, 301, 301, true, ""},
        {"as 300 in h + ha 599.5 (a module's float depth)", 300, 599.5, 599.5, true,
         "as = 300(mm) 不小于h = 599.5(mm)"},
        {"as 200 in b 400, b bent over", 200, 600, 400, true, "as = 200(mm) 不小于b = 400(mm)"},
        {"as 200 in b 400, b only a width", 200, 600, 400, false, ""},
        {"b 0 named before the cover", 300, 500, 0, false, "b = 0(mm) 不大于0"},
        {"h -1 named", 35, -1, 250, false, "h = -1(mm) 不大于0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMemFile out;
        KvMessageRecorder msgs;
        const bool ok = SectionDepthsDesignable(out.fp, c.as, {{"h", c.h}, {"b", c.b, c.bIsDepth}});
        EXPECT_EQ(ok, !*c.says);
        if (!*c.says) {
            EXPECT_TRUE(msgs.lines.empty());
            EXPECT_EQ(JS_ERROR_CODE, 0);
            EXPECT_EQ(out.Text(), "");
            continue;
        }
        EXPECT_EQ(JS_ERROR_CODE, 210);
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
        EXPECT_EQ(out.Text(), "      ------  " + msgs.lines[0].second + "\n");
    }
}

TEST(SectionCheck, SpacingIsCheckedAfterTheSizesAndBeforeTheCover) {
    struct Case {
        const char *name;
        int spacing, as, h;
        const char *says;
    } cases[] = {
        {"spacing 0", 0, 35, 500, "箍筋间距 s = 0(mm)"},
        {"spacing 0 and as at h/2: spacing named", 0, 250, 500, "箍筋间距 s = 0(mm)"},
        {"spacing 0 and h 0: size named", 0, 35, 0, "h = 0(mm) 不大于0"},
        {"spacing 1", 1, 35, 500, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder msgs;
        EXPECT_EQ(SectionDesignable(nullptr, c.spacing, c.as, {{"h", c.h}}), !*c.says);
        if (*c.says) {
            ASSERT_EQ(msgs.lines.size(), 1u);
            EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
        } else {
            EXPECT_TRUE(msgs.lines.empty());
        }
    }
}
