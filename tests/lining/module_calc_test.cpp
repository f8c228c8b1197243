// The lining module's calculation: input check, one section per selected
// load situation, section reports and scratch files, results and bar choice.
#include "dlgkit/book.h"
#include "folderkit/write_kind.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining_fixture.h"
#include "winapi.h"

#include "../support/code_year.h"
#include "../support/file_seam.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
struct ModuleCalc : ::testing::Test {
    CChenQiData0 in;
    CChenQiResult res;
    CChenQiJiSuan calc;
    std::string oldWork;
    fs::path dir;
    void SetUp() override {
        oldWork = G_strWorkPath;
        dir = KvTestTempDir("lining_module_calc");
        G_strWorkPath = dir.string();
        in.sectionKind = 1; // straight walls on a floor slab
        calc.data = &in;
        calc.result = &res;
        res.input = &in;
    }
    void TearDown() override {
        G_strWorkPath = oldWork;
        JS_ERROR_CODE = 0;
    }
    std::string Read(const char *name) const {
        std::string text;
        KvReadTextFile((dir / name).string(), text); // GBK on disk
        return text;
    }
};

int Count(const std::string &s, const std::string &what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}
} // namespace

// The default input with a floor slab, all three situations: three section
// reports, three scratch sections, results on every line and bars chosen.
TEST_F(ModuleCalc, DefaultSectionAllSituations) {
    MessageLog log;
    ASSERT_EQ(1, calc.Calculate());
    const std::string report = Read("ChenQiTemp.txt");
    EXPECT_EQ(3, Count(report, "[ 计算结果 ]"));
    EXPECT_EQ(3, Count(report, "[ 配筋结果 ]"));
    EXPECT_EQ(3, Count(report, "底板(从中心向左等分10段)"));
    EXPECT_EQ(3, Count(report, "计算结论:经过"));
    EXPECT_NE(std::string::npos, report.find("圆拱直墙形"));
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(fs::exists(dir / ("CheQiDataTemp" + std::to_string(s) + ".CHQ"))) << s;
        EXPECT_GE(res.passes[s], 1) << s;
    }
    ASSERT_EQ(3, static_cast<int>(res.lines.size()));
    for (int g = 0; g < 3; ++g) {
        const auto &l = res.lines[g];
        EXPECT_FALSE(l.bars[0].empty()) << g;
        EXPECT_EQ(l.bars[0], l.bars[1]) << g; // symmetric reinforcement
        EXPECT_EQ("D16@200", l.bars[3]);
        EXPECT_GE(l.ctrlSituation[1], 0);
        // the nuclear situation carries the larger loads: its moments are larger
        double m0 = 0, m1 = 0;
        for (int i = 0; i <= in.segments; ++i) {
            m0 = std::max(m0, double(std::fabs(*res.At(g, 2, 0, i))));
            m1 = std::max(m1, double(std::fabs(*res.At(g, 2, 1, i))));
        }
        EXPECT_GT(m1, m0) << g;
    }
    EXPECT_EQ(1, log.Count(1) >= 1);
}

// The work file another user left is replaced and the run goes on; where it
// cannot be replaced either, a box names the file. Another user's Prompt.txt
// in the project is none of the run's (its table is its own, in the private
// folder): left as it was, and no reason to refuse the table.
TEST_F(ModuleCalc, ScratchFilesOfAnotherUser) {
    kv_seam::Scope seam;
    KvScriptedResponder person;
    MessageLog log;
    for (const char *name : {"ChenQiTemp.txt", "Prompt.txt"}) {
        WriteRaw(dir / name, "another user's");
        kv_seam::MakeForeign((dir / name).string());
    }
    const std::string theirs = ReadRaw(dir / "Prompt.txt");
    ASSERT_EQ(1, calc.Calculate());
    EXPECT_EQ(3, Count(Read("ChenQiTemp.txt"), "[ 计算结果 ]"));
    EXPECT_EQ(1, calc.WriteResultTable());
    EXPECT_EQ(ReadRaw(KvPromptFilePath()).rfind("{\\rtf", 0), 0u);
    EXPECT_TRUE(person.questions.empty());

    kv_seam::MakeForeign((dir / "ChenQiTemp.txt").string());
    kv_seam::DenyWrite(dir.string());
    EXPECT_EQ(0, calc.Calculate());
    EXPECT_EQ(1, calc.WriteResultTable());
    ASSERT_EQ(1u, person.questions.size());
    EXPECT_EQ(person.questions[0].text, "文件不能写入:\n" +
                                            KvNotWritableText((dir / "ChenQiTemp.txt").string()) +
                                            "本次计算没有完成, 没有计算结果。");
    EXPECT_EQ(ReadRaw(dir / "Prompt.txt"), theirs);
}

// The section reports' scratch file whose bytes do not all reach the disk at its close (a disk that
// fills) stops the run as one that cannot be opened does: one box names the file, and the run
// fails without a second reason. The close is the last write of the step, so a step that succeeds
// counts the writes up to it.
TEST_F(ModuleCalc, ScratchFileFailingAtItsCloseStopsTheRun) {
    kv_seam::Scope seam;
    KvScriptedResponder person;
    MessageLog log;
    in.situationOn[0] = in.situationOn[2] = 0;
    ASSERT_EQ(1, calc.RunSituations());
    const int closeWrite = kv_seam::WritesSeen();
    ASSERT_GT(closeWrite, 0);
    KvRunFiles run;
    in.run = &run;
    kv_seam::Reset();
    kv_seam::FailWriteFrom(closeWrite);
    EXPECT_EQ(0, calc.RunSituations());
    kv_seam::Reset();
    in.run = nullptr;
    EXPECT_TRUE(run.RunFailed());
    ASSERT_EQ(1u, person.questions.size());
    EXPECT_EQ(person.questions[0].text, "文件不能写入:\n" + (dir / "ChenQiTemp.txt").string() +
                                            "\n磁盘已满，写入没有完成。请腾出磁盘空间后再试。\n"
                                            "本次计算没有完成, 没有计算结果。");
    EXPECT_FALSE(run.TellFailures()); // its reason was told: no second box
    EXPECT_EQ(1u, person.questions.size());
}

// Only the conventional situation: one section with situation number 3, the
// conventional equivalent loads and E × 1.2; only its scratch file.
TEST_F(ModuleCalc, OnlyConventionalSituation) {
    in.situationOn[0] = in.situationOn[1] = 0;
    ASSERT_EQ(1, calc.Calculate());
    EXPECT_FALSE(fs::exists(dir / "CheQiDataTemp0.CHQ"));
    EXPECT_FALSE(fs::exists(dir / "CheQiDataTemp1.CHQ"));
    ASSERT_TRUE(fs::exists(dir / "CheQiDataTemp2.CHQ"));
    CChenQiData sec;
    ASSERT_EQ(1, sec.LoadData((dir / "CheQiDataTemp2.CHQ").string().c_str()));
    EXPECT_EQ(3, sec.sectionType);
    EXPECT_FLOAT_EQ(23000 * 1.2f, sec.chengMen.elasticModulus);
    // top: rock 40 + backfill 12 + conventional 50, all factors 1
    EXPECT_FLOAT_EQ(102, sec.loads.topMiddle);
    EXPECT_FLOAT_EQ(90, sec.loads.lateralLeftUpper);
    EXPECT_EQ(0, res.passes[0]);
    EXPECT_GE(res.passes[2], 1);
}

// Loads of each situation from the combination rows: the ordinary situation
// never adds the equivalent static loads, even with their rows on.
TEST_F(ModuleCalc, SituationLoadsFromTheCombinationRows) {
    CChenQiData sec;
    in.rows[0][6].on = 1;
    in.rows[1][0].factor = 1.2f;
    in.rows[1][6].factor = 0.5f;
    in.rows[1][4].on = 0;
    struct Case {
        int situation;
        float top, bottom;
        int selfWeight;
    } cases[] = {{0, 40 + 12, 40, 1},
                 {1, 1.2f * 40 + 12 + 0.5f * 70, 40 + 70, 0},
                 {2, 40 + 12 + 50, 40 + 50, 1}};
    for (const Case &c : cases) {
        ASSERT_EQ(1, calc.BuildSection(&in, &sec, c.situation));
        EXPECT_FLOAT_EQ(c.top, sec.loads.topSide) << c.situation;
        EXPECT_FLOAT_EQ(c.bottom, sec.loads.bottomMiddle) << c.situation;
        EXPECT_EQ(c.selfWeight, sec.zuhe.rows[kLoadSelfWeight].compute) << c.situation;
        EXPECT_EQ(c.situation + 1, sec.situationNumber);
        EXPECT_EQ(c.situation > 0 ? 1 : 0, sec.isBlastSituation);
    }
    in.sectionKind = 4;
    EXPECT_EQ(0, calc.BuildSection(&in, &sec, 0));
}

// Geometry of the section built from the input: the centre line of a straight
// wall arch on a floor (hand values of the input's key points) and an invert.
TEST_F(ModuleCalc, SectionGeometryFromTheInput) {
    CChenQiData sec;
    ASSERT_EQ(1, calc.BuildSection(&in, &sec, 0));
    const CLining_ChengMenDongXing &p = sec.chengMen;
    EXPECT_FLOAT_EQ(3.2f, p.floorHalfWidth); // (0.4 + 6) / 2
    EXPECT_FLOAT_EQ(0.4f, p.floorThickness);
    // wall top on the centre line (5000 + 3300 + sqrt(4000² − 3400²)) / 2 mm, its
    // foot on the floor's centre line 200 mm below y = 0
    EXPECT_NEAR((5000 + 3300 + std::sqrt(4000.0 * 4000 - 3400.0 * 3400)) / 2000 + 0.2, p.wallHeight,
                1e-4);
    EXPECT_GT(p.crownHalfAngle, 40);
    EXPECT_LT(p.crownHalfAngle, 70);
    in.sectionKind = 2;
    ASSERT_EQ(1, calc.BuildSection(&in, &sec, 0));
    EXPECT_EQ(5, sec.sectionType);
    EXPECT_GT(sec.fanGong.invertHalfAngle, 5) << sec.fanGong.invertHalfAngle;
    EXPECT_LT(sec.fanGong.invertHalfAngle, 30);
}

// The design-code year of the caller is in force after the calculation.
TEST_F(ModuleCalc, CodeYearIsRestored) {
    KvCodeYear year(2010);
    ASSERT_EQ(1, calc.Calculate());
    EXPECT_EQ(2010, G_guifan);
}

TEST_F(ModuleCalc, InputCheck) {
    in.situationOn[0] = in.situationOn[1] = in.situationOn[2] = 0;
    MessageLog log;
    EXPECT_EQ(0, calc.Calculate());
    ASSERT_EQ(1, log.Count(301));
    EXPECT_NE(std::string::npos, log.msgs[0].second.find("至少选择一种荷载组合"));
    EXPECT_FALSE(fs::exists(dir / "ChenQiTemp.txt"));
}

// Bar choice over a hand-made result: equal largest areas at two points go to
// the point with the larger |M|; a ratio of exactly 2.5 % keeps its flag.
TEST_F(ModuleCalc, ControllingPointAndRatio) {
    in.segments = 4;
    in.symmetric = 0;
    res.ResetLines();
    auto &l = res.lines[1]; // wall: t = 400 mm, 2.5 % = 10000 mm²/m
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 5; ++i)
            l.values[8][s][i] = l.values[7][s][i] = 100;
    l.values[8][1][1] = 10000, l.values[2][1][1] = 50;
    l.values[8][1][3] = 10000, l.values[2][1][3] = -80;
    l.values[7][2][2] = 10000.5f, l.values[2][2][2] = 1;
    l.values[7][0][4] = 10000.5f, l.values[2][0][4] = 5; // equal values: larger |M| wins
    ASSERT_EQ(1, calc.CollectResults());
    EXPECT_FLOAT_EQ(10000, l.areaOut);
    EXPECT_EQ(3, l.ctrlPoint[1]);
    EXPECT_EQ(1, l.ctrlSituation[1]);
    EXPECT_EQ(1, l.ratioOk[1]);
    EXPECT_EQ(4, l.ctrlPoint[0]);
    EXPECT_EQ(0, l.ctrlSituation[0]);
    EXPECT_EQ(0, l.ratioOk[0]);
    EXPECT_FALSE(l.bars[1].empty());
}

// The curved-wall kind computes as the curved-wall lining: its values come
// from the input's centre-line arcs, so the section built reproduces the
// input's invert ends and the wall's height between them.
TEST_F(ModuleCalc, CurvedWallSectionFromTheInput) {
    in.sectionKind = 3;
    CChenQiData sec;
    ASSERT_EQ(1, calc.BuildSection(&in, &sec, 0));
    EXPECT_EQ(14, sec.sectionType);
    const CLining_QvQiang &q = sec.qvQiang;
    float xT, yT, xB, yB;
    ASSERT_EQ(1, in.GetKeyPoints(1, &xT, &yT, &xB, &yB));
    // the invert arc through (±xB, yB) and the lowest point (0, −fi − tb/2)
    const double a = std::atan2(std::fabs(xB), q.invertRadius * 1000 - (yB + 500 + 200));
    EXPECT_NEAR(q.invertRadius * std::sin(a), std::fabs(xB) / 1000, 1e-3);
    EXPECT_NEAR(a * 180 / 3.14159265358979, q.invertHalfAngle, 0.01);
    EXPECT_NEAR((yT - yB) / 1000, q.sideCentreToInvertFoot + q.sideCentreToCrownFoot, 1e-5);
    EXPECT_NEAR(2.5 - yB / 1000, q.sideCentreToInvertFoot, 1e-5); // H/2 − yB
    EXPECT_FLOAT_EQ(0.3f, q.sideThickness);
    EXPECT_FLOAT_EQ(0.3f, q.crownThickness);
    EXPECT_FLOAT_EQ(0.4f, q.invertThickness);
    EXPECT_FLOAT_EQ(in.wallSpring, q.sideSpring);
    EXPECT_GT(q.crownHalfAngle, 30);
    EXPECT_LT(q.crownHalfAngle, 90);
    // the shape's own geometry meets the input's: springing at |xT|, apex at
    // H + f + tc/2 above the invert's lowest point −fi − tb/2, the wall's
    // centre at the input side arch's (L/2 + fs + tc/2 − r, H/2)
    CLining_QvQiang copy = q;
    float X = 0, sx = 0, sy = 0;
    ASSERT_EQ(0, copy.GetKeyPoints(nullptr, nullptr, &sx, &sy, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &X, nullptr, nullptr));
    EXPECT_NEAR(std::fabs(xT) / 1000, X, 1e-3);
    EXPECT_NEAR((5000 + 2000 + 150 + 500 + 200) / 1000.0, copy.TotalHeight(), 1e-3);
    float r, cx, cy;
    ASSERT_EQ(1, in.GetArc(1, 1, &r, &cx, &cy));
    EXPECT_NEAR(-cx / 1000, sx, 1e-3);
    EXPECT_NEAR((2500 + 700) / 1000.0, sy, 1e-3);

    MessageLog log;
    ASSERT_EQ(1, calc.Calculate());
    const std::string report = Read("ChenQiTemp.txt");
    EXPECT_EQ(3, Count(report, "曲墙"));
    EXPECT_EQ(3, Count(report, "侧拱(从下向上等分10段)"));
    EXPECT_EQ(3, Count(report, "计算结论:经过"));
    ASSERT_EQ(3, static_cast<int>(res.lines.size()));
    for (int s = 0; s < 3; ++s)
        EXPECT_GE(res.passes[s], 1) << s;
    for (int g = 0; g < 3; ++g) { // crown, side arch, invert: axial forces stored
        double nMax = 0;
        for (int i = 0; i <= in.segments; ++i)
            nMax = std::max(nMax, double(std::fabs(*res.At(g, 0, 1, i))));
        EXPECT_GT(nMax, 1) << g;
        EXPECT_FALSE(res.lines[g].bars[0].empty()) << g;
    }
}
