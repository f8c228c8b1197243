// Every item record of the calculation modules reads a file whole or not at
// all: a file of another type gets a box that names it, a value that is no
// number a message that names file and line, and either way the record keeps
// every value it held (a partly read file would take the lines before).
#include "beams/gj_record.h"
#include "beams/jzl_record.h"
#include "beams/lxl_record.h"
#include "beams/wllg_record.h"
#include "corekit.h"
#include "memberkit/plate.h"
#include "members/member_records.h"
#include "shells/shell.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Reader {
    const char *name;
    // A record of the defaults, and one whose first value line differs from them.
    std::function<std::unique_ptr<CJsBaseData>()> fresh, held;
};

template <class R> Reader Row(const char *name, std::function<void(R &)> vary) {
    return {name, [] { return std::unique_ptr<CJsBaseData>(std::make_unique<R>()); },
            [vary] {
                auto r = std::make_unique<R>();
                vary(*r);
                return std::unique_ptr<CJsBaseData>(std::move(r));
            }};
}

const Reader kReaders[] = {
    Row<BAN_JS_STRUCT>("slab", [](auto &r) { r.m_nEdge[0] = 1; }),
    Row<QIANG_JS_STRUCT>("wall", [](auto &r) { r.m_nEdge[0] = 1; }),
    Row<MKQ_JS_STRUCT>("door-frame wall", [](auto &r) { r.m_nH = 650; }),
    Row<BEAM_JS_STRUCT>("beam section", [](auto &r) { r.m_nB = 260; }),
    Row<ZHU_PJ_STRUCT>("column section", [](auto &r) { r.m_fL0 = 4.5f; }),
    Row<Box_LXL_STRUCT>("continuous beam", [](auto &r) { r.leftSupport = 1; }),
    Row<JZL_BOX_STRUCT_KV>("cross beams", [](auto &r) { r.spansX = "9*2"; }),
    Row<CWuLeiLouGai_NeiLi>("flat slab", [](auto &r) { r.spanList = "9"; }),
    Row<GJ_JS_STRUCT>("rigid frame", [](auto &r) { r.concreteGrade = 40; }),
    Row<CTotalData1>("rectangular shell", [](auto &r) { r.a = 9; }),
    Row<CTotalData>("hexagonal shell", [](auto &r) { r.a = 9; }),
    Row<CTotalData2>("circular shell", [](auto &r) { r.a = 9; }),
};

class RecordReaders : public KvWorkDirTest {
  protected:
    RecordReaders() : KvWorkDirTest("kv_readers_") {}
    // The record as its file holds it (always under one name: the result
    // names follow it).
    std::string Saved(CJsBaseData &r) {
        const std::string path = (dir / "keep.rec").string();
        EXPECT_EQ(r.SaveData(path.c_str()), 1);
        return ReadRaw(path);
    }
    KvScriptedResponder responder;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST_F(RecordReaders, WrongTagOrUnreadableValueLeavesTheRecordAsItWas) {
    const std::string bad = (dir / "bad.rec").string();
    for (const Reader &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const std::string good = Saved(*reader.fresh());
        std::vector<std::string> lines = Lines(good);
        // The last value line (before the common block), its last field spoilt.
        size_t last = 1;
        while (last + 1 < lines.size() && lines[last + 1].rfind("##", 0) != 0)
            ++last;
        std::vector<std::string> spoilt = lines;
        spoilt[last] = spoilt[last].substr(0, spoilt[last].rfind(',') + 1) + "abc";
        std::vector<std::string> foreign = lines;
        foreign[0] = "KV_OTHER_V10";

        const struct {
            const char *name;
            std::string text;
            bool wrongTag;
        } files[] = {{"a value abc", Joined(spoilt), false},
                     {"the tag line replaced", Joined(foreign), true}};
        for (const auto &f : files) {
            SCOPED_TRACE(f.name);
            std::unique_ptr<CJsBaseData> r = reader.held();
            const std::string before = Saved(*r);
            WriteRaw(bad, f.text);
            const size_t asked = responder.questions.size();
            KvMessageRecorder messages;
            EXPECT_EQ(r->LoadData(bad.c_str()), 0);
            EXPECT_EQ(Saved(*r), before);
            if (f.wrongTag) {
                ASSERT_EQ(responder.questions.size(), asked + 1);
                EXPECT_EQ(responder.questions.back().text, "文件类型不匹配 !\n" + bad);
            } else {
                EXPECT_EQ(responder.questions.size(), asked);
                ASSERT_FALSE(messages.lines.empty());
                const std::string &m = messages.lines.back().second;
                EXPECT_NE(m.find(bad + " 第" + std::to_string(last + 1) + "行"), std::string::npos)
                    << m;
                EXPECT_NE(m.find("abc"), std::string::npos) << m;
            }
        }
        // The file unspoilt loads.
        WriteRaw(bad, good);
        EXPECT_EQ(reader.held()->LoadData(bad.c_str()), 1);
    }
}

// Hand-written files of the tag versions no other test reads whole: each
// loads, and what its version lacks takes the default of that version.
TEST_F(RecordReaders, EveryAcceptedTagVersionLoads) {
    const std::string path = (dir / "old.rec").string();
    auto load = [&](CJsBaseData &r, const std::string &text) {
        KvWriteTextFile(path, text); // GBK on disk
        return r.LoadData(path.c_str());
    };
    {
        SCOPED_TRACE("KV_LIANG_V20");
        BEAM_JS_STRUCT r;
        ASSERT_EQ(load(r, "KV_LIANG_V20\n2,250,600,500,100,500,100,35,40\n"
                          "3,2,150,1,80.0,120.0,5.0,0,1.3\n7.5,0.9,1,1,2\n##Name,B1\n##End\n"),
                  1);
        EXPECT_EQ(r.m_nType, 2);
        EXPECT_EQ(r.m_nB, 250);
        EXPECT_FLOAT_EQ(r.m_fT, 5.0f);
        EXPECT_FLOAT_EQ(r.m_fZeta, 1.3f);
        EXPECT_EQ(r.m_nReport, 2);
        EXPECT_EQ(r.m_strName, "B1");
    }
    {
        SCOPED_TRACE("KV_LKQ_V40");
        QIANG_JS_STRUCT r;
        ASSERT_EQ(load(r, "KV_LKQ_V40\n1,0,1,0,0,0,0,0\n35,500.0,20.0,4.0,3.5,250,5.0\n"
                          "0,20,3,1.1,1.2,1,0,0.5,0,1.0,1,1.5\n"),
                  1);
        EXPECT_FLOAT_EQ(r.m_fBeta, 1.5f); // the newest version keeps its β and p-δ
        EXPECT_EQ(r.m_nPDelta, 1);
        EXPECT_EQ(r.m_nEdge[2], 1);
        EXPECT_EQ(r.m_nT, 250);
    }
    {
        SCOPED_TRACE("KV_ZHU_V30");
        ZHU_PJ_STRUCT r;
        ASSERT_EQ(load(r, "KV_ZHU_V30\n1,400,600,800,300,800,300,500,4.5\n30,40,3,2,2,150\n"
                          "80.0,20.0,60.0,50.0,900.0,2,0,2\n1,-120.0,-110.0,-100.0,-90.0\n"),
                  1);
        EXPECT_EQ(r.m_nPDelta, 1);
        EXPECT_FLOAT_EQ(r.m_fMx1, -120.0f);
        EXPECT_FLOAT_EQ(r.m_fMy2, -90.0f);
        EXPECT_FLOAT_EQ(r.m_fL0, 4.5f);
    }
    {
        SCOPED_TRACE("KV_LXL_V30");
        Box_LXL_STRUCT r;
        ASSERT_EQ(load(r, "KV_LXL_V30\n1,0,2,1\n0,30,35,3,1,150,1.1,0.9,0,10,0.8,0\n"
                          "6.5,250,600,1,1\n1,1,20,20,0,0\n"),
                  1);
        EXPECT_EQ(r.spanCount, 1);
        EXPECT_EQ(r.rightSupport, 2);
        EXPECT_EQ(r.checkMinXi, 0); // version 30 keeps the file's; version 20 forces 1
        EXPECT_EQ(r.spans[0].width, 250);
        EXPECT_FLOAT_EQ(r.spans[0].loads[0].q1, 20.0f);
    }
    {
        SCOPED_TRACE("KV_BQ1_V20");
        CTotalData1 r;
        ASSERT_EQ(load(r, "KV_BQ1_V20\n6,5,200,400,2,1.2,350,500\n"
                          "198.2,40,2,8,125,3,35,0.8,0,0.7,1\n"),
                  1);
        EXPECT_FLOAT_EQ(r.b, 5.0f);
        EXPECT_FLOAT_EQ(r.designFactor, 0.7f); // the 10th value
        EXPECT_EQ(r.layout, 0);                // version 20 has no layout
    }
    {
        SCOPED_TRACE("KV_CIRCLEBQ_V30");
        CTotalData2 r;
        ASSERT_EQ(load(r, "KV_CIRCLEBQ_V30\n5,250,400,4,1.2,500,1500\n"
                          "250,30,2,10,125,3,35,0.8,0,1\n475,705,嵌固\n"),
                  1);
        EXPECT_EQ(r.layout, 1);
        EXPECT_EQ(r.eAlpha, 475);
        EXPECT_EQ(r.support, "嵌固");
    }
}
