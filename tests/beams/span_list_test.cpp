// The shared span-list parser: expansion of starred units and the refusals.
#include "beams/span_list.h"

#include "../support/messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// A refused list comes back as an empty vector, so it can't match a non-empty expectation. The
// recorder must already be alive here to catch what the parser reports.
std::vector<float> Parse(const char *text, KvMessageRecorder &rec) {
    int n = -1;
    // The parser returns a new[] array that the caller owns, hence the array form.
    std::unique_ptr<float[]> p(ParseSpanList(text, &n));
    if (!p)
        return {};
    (void)rec;
    // n counts spans after expansion: "6*2 8" gives 3, not 2.
    return std::vector<float>(p.get(), p.get() + n);
}
} // namespace

TEST(SpanList, ExpandsStarredUnitsInTextOrder) {
    KvMessageRecorder rec;
    EXPECT_EQ(Parse("6.0 5.2*2 3.0", rec), (std::vector<float>{6.0f, 5.2f, 5.2f, 3.0f}));
    EXPECT_EQ(Parse("  6*2\t8 ", rec), (std::vector<float>{6, 6, 8}));
    EXPECT_EQ(Parse("4*0 3", rec), (std::vector<float>{3})); // a count of 0 adds no span
    EXPECT_EQ(Parse("1*30", rec).size(), 30u);
    EXPECT_TRUE(rec.lines.empty());
}

TEST(SpanList, RefusesMalformedListsWithTheirMessage) {
    // The limit of 30 applies to the expanded total: "1*30 2" makes 31. A zero count is refused
    // only when no span remains, as in "6*0".
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"*3 6", "跨长输入有误 !"},
        {"6*", "跨长输入有误 !"},
        {"", "跨长输入有误 !"},
        {"6*0", "跨长输入有误 !"},
        {"6 abc", "跨长输入有误 !"},
        {"6.0x", "跨长输入有误 !"},
        {"0.005 6", "跨长输入有误 !"},
        {"-6", "跨长输入有误 !"},
        {"6*-2 3", "跨长输入有误 !"},
        {"6*a", "跨长输入有误 !"},
        {"0*3", "跨长输入有误 !"},
        {"1*31", "跨数不能超过 30 !"},
        {"1*30 2", "跨数不能超过 30 !"},
        {"1*99999999999", "跨数不能超过 30 !"},
        // not finite, or longer than any span: refused here, not later by the analysis
        {"6 nan", "跨长输入有误 !"},
        {"inf", "跨长输入有误 !"},
        {"-inf*2", "跨长输入有误 !"},
        {"1e400", "跨长输入有误 !"},
        {"6 1e30", "跨长输入有误 ! 每跨不能超过 200 m"},
        {"1e39*2", "跨长输入有误 ! 每跨不能超过 200 m"},
        {"200.001", "跨长输入有误 ! 每跨不能超过 200 m"},
    };
    for (const auto &c : cases) {
        KvMessageRecorder rec;
        // Starts non-zero so the check below proves that a refusal resets the count.
        int n = 7;
        float *p = ParseSpanList(c.text, &n);
        EXPECT_EQ(p, nullptr) << c.text;
        delete[] p;
        EXPECT_EQ(n, 0) << c.text;
        // Fatal, because the next lines index the first message.
        ASSERT_EQ(rec.lines.size(), 1u) << c.text;
        EXPECT_EQ(rec.lines[0].first, 301) << c.text;
        EXPECT_EQ(rec.lines[0].second, c.message) << c.text;
        EXPECT_EQ(JS_ERROR_CODE, 301) << c.text;
    }
}

TEST(SpanList, AcceptedSpansRunFromOneCentimetreTo200Metres) {
    KvMessageRecorder rec;
    // Both bounds are inclusive; 0.005 and 200.001 are refused above.
    EXPECT_EQ(Parse("0.01 0.01*2", rec).size(), 3u);
    EXPECT_EQ(Parse("200 200*2", rec), (std::vector<float>{200, 200, 200}));
    EXPECT_TRUE(rec.lines.empty());
}
