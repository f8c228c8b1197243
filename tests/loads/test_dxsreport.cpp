// The formula method's text reports, governing loads and member frequency, against
// hand-written files and hand calculations.
#include "loads/dxsgongshi.h"
#include "loads/omega.h"

#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kvloads;

namespace {

class FormulaReport : public KvWorkDirTest {
  protected:
    FormulaReport() : KvWorkDirTest("kv_dxs_report_") {}
    static CDxsGongShiData Run(int projectClass, int part, int grade) {
        CDxsGongShiData d;
        d.projectClass = projectClass;
        d.part = part;
        d.nuclearGrade = grade;
        d.CalcNuclear();
        d.CalcConventional();
        return d;
    }
    static bool Has(const std::string &text, const std::string &line) {
        return text.find(line) != std::string::npos;
    }
};

} // namespace

// The default record (甲类, 核6B, 常6). The expected files were written by hand:
// K = 1.375 (cover 2.5 m beyond the 2.2 m limit at L0 4.5 m), Ph = 30·(1 − 2.5·0.8/126)
// = 29.524, Pc1 = 40.595, qe1 = 1.05·Pc1 = 42.625, qe3 = 0.8·Pc1 = 32.476; wall depth 4.2 m,
// Ph = 33·(1 − 4.2·0.8/126) = 32.12, Kd2 = 1.18 − 0.07·(188.4·0.021 − 3) = 1.1131,
// qe2 = 1.1131·0.3·32.12 = 10.725; ΔPcm = 1000·(1.316z³ + 0.369z^1.5), z = 117.45^⅓/10,
// = 281.02 (roof ×0.8 = 224.82); Pc2c = 0.9·1.5·P0·(ξ + (1−ξ)cos²θ) = 45.69, Kdc2 = 1.0093,
// qce2 = 46.114; Pc2' = 1000·0.95·(2P + 6P²/(P + 0.7)) = 992.80, Kdc2' = 0.1527,
// qce2' = 151.634. Bytes are GBK with CR LF line ends.
TEST_F(FormulaReport, DefaultRecordWritesTheHandWrittenFiles) {
    for (int part : {0, 1}) {
        const CDxsGongShiData d = Run(0, part, 0);
        const std::string out = (dir / "r.OUT").string();
        ASSERT_TRUE(d.WriteReport(out));
        const std::string expected =
            ReadRaw(std::string(KV_TEST_DATA) +
                    (part == 0 ? "/loads/dxs_default_roof.OUT" : "/loads/dxs_default_wall.OUT"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ReadRaw(out), expected) << "part " << part;
    }
}

// Each chain's writer writes its own layout, whichever part the record shows.
TEST_F(FormulaReport, ChainWritersWriteTheirOwnLayout) {
    const std::string roof = ReadRaw(std::string(KV_TEST_DATA) + "/loads/dxs_default_roof.OUT");
    const std::string wall = ReadRaw(std::string(KV_TEST_DATA) + "/loads/dxs_default_wall.OUT");
    for (int part : {0, 1}) {
        const CDxsGongShiData d = Run(0, part, 0);
        const std::string out = (dir / "r.OUT").string();
        ASSERT_TRUE(d.WriteReportRoofFloor(out));
        EXPECT_EQ(ReadRaw(out), roof) << "part " << part;
        ASSERT_TRUE(d.WriteReportWall(out));
        EXPECT_EQ(ReadRaw(out), wall) << "part " << part;
    }
}

TEST_F(FormulaReport, LinesFollowClassPartAndGrade) {
    struct Case {
        const char *name;
        int cls, part, grade;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"乙类 roof",
         1,
         0,
         0,
         {"  乙类防空地下室: 按防常规武器爆炸计算\n", "\n(6)动力系数 Kdc计算\n",
          "\n(7)等效均布静荷载标准值qce计算\n", "  顶板△Pcm = "},
         {"防核武器抗力级别", "防核武器爆炸", "顶板Ph", "qe1"}},
        {"乙类 wall",
         1,
         1,
         0,
         {"\n(1)基本信息\n", "\n(2)空气冲击波超压计算\n", "\n(3)结构上的爆炸动载最大值 Pc 计算\n",
          "\n(4)构件自振圆频率计算\n", "\n(5)动力系数 Kdc 计算\n",
          "\n(6)等效均布静荷载标准值qce计算\n", "  地面外墙等效均布静荷载标准值qce2' = "},
         {"土中压缩波的最大压力计算", "防核武器爆炸", "外墙Ph"}},
        {"甲类 wall 核5",
         0,
         1,
         2,
         {"  防核武器抗力级别:  核5\n", "\n(7)等效均布静荷载标准值qe计算\n",
          "  地面外墙Pc2' = ", "  地面外墙等效均布静荷载标准值qce2' = "},
         {"地面外墙Pc2' = 0.00", "qe2' = "}},
        {"甲类 roof 核4", 0, 0, 4, {"  防核武器抗力级别:  核4\n", "防核武器爆炸 Ph:\n"}, {}},
    };
    for (const Case &c : cases) {
        const std::string text = Run(c.cls, c.part, c.grade).ReportText();
        for (const std::string &s : c.present)
            EXPECT_TRUE(Has(text, s)) << c.name << ": " << s;
        for (const std::string &s : c.absent)
            EXPECT_FALSE(Has(text, s)) << c.name << ": " << s;
    }
    // The nuclear Pc2' line is gone, the conventional one stays: exactly one left.
    const std::string t = Run(0, 1, 2).ReportText();
    EXPECT_EQ(t.find("  地面外墙Pc2' = "), t.rfind("  地面外墙Pc2' = "));
}

TEST_F(FormulaReport, ReportFileNameAndUnwritableFile) {
    const std::pair<const char *, const char *> names[] = {
        {"/w/load.txt", "/w/load.OUT"}, {"/w/load.dat", "/w/load.OUT"},
        {"/w/load", "/w/load.OUT"},     {"/w/v1.2/load", "/w/v1.2/load.OUT"},
        {"/w/a.b.c", "/w/a.OUT"},
    };
    for (auto [chosen, path] : names)
        EXPECT_EQ(ReportPathFor(chosen), path) << chosen;

    const CDxsGongShiData d = Run(0, 0, 0);
    EXPECT_FALSE(d.WriteReport((dir / "missing" / "r.OUT").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "r.OUT"));
}

TEST(FormulaGoverning, LargerOfNuclearAndConventionalForClassJia) {
    CDxsGongShiData d;
    d.qe1 = 40, d.qce1 = 50, d.qe3 = 30, d.qe2 = 20, d.qce2 = 10, d.qe2p = 80, d.qce2p = 150;
    const GoverningLoads a = Governing(d);
    EXPECT_EQ(a.roof, 50.0f);
    EXPECT_EQ(a.floor, 30.0f);
    EXPECT_EQ(a.wall, 20.0f);
    EXPECT_EQ(a.wallGround, 150.0f);
    d.projectClass = 1;
    const GoverningLoads b = Governing(d);
    EXPECT_EQ(b.roof, 50.0f);
    EXPECT_EQ(b.floor, 0.0f);
    EXPECT_EQ(b.wall, 10.0f);
    EXPECT_EQ(b.wallGround, 150.0f);
}

// A short, slow wave at a deep member: the attenuation formula would give a pull.
// γ = 10, 核4 (t2 = 0.38 s): 1 − d/(t2·vo/γ)·(1 − δ) < 0 beyond d = 0.38·20/0.8 = 9.5 m.
TEST(FormulaRecordClamp, SoilPressureNeverPulls) {
    CDxsGongShiData d;
    d.nuclearGrade = 4;
    d.gamma = 10.0f;
    d.cover = 12.0f;
    d.storyHeight = 20.0f;
    d.roofDepth = 12.0f;
    d.CalcNuclear();
    EXPECT_EQ(d.PhRoof, 0.0f);
    EXPECT_EQ(d.PhWall, 0.0f);
    EXPECT_EQ(d.qe1, 0.0f);
    EXPECT_EQ(d.qe2, 0.0f);
    EXPECT_GT(SoilWavePressure(300.0f, 8.0f, 4, 10.0f, 200.0f, 0.2f), 0.0f); // within 9.5 m
}

// ω = λ/L²·√(EI/m) with the dynamic modulus 1.2·Ec and stiffness ×0.6 (C30: Ec 3.0e4 MPa).
TEST(FormulaMember, FrequencyOfSlabAndBeamAndOneWaySlab) {
    DxsMemberInput m; // slab 6 × 6 m, 250 mm, case 2 (all edges fixed): λ = 36.11
    float w = -1;
    ASSERT_TRUE(MemberOmega(m, &w));
    const double D = 0.6 * 1.2e3 * 3.0e4 * std::pow(0.25, 3) / 12 / 0.9722222;
    const double mass = 1.2 * 25 * 0.25 / 9.8;
    EXPECT_NEAR(w, 36.11 / 36.0 * std::sqrt(D / mass), 0.05);

    m.type = 0; // beam 250 × 600, span 6 m, case 5: λ = 15.4
    ASSERT_TRUE(MemberOmega(m, &w));
    const double EI = 0.6 * 1.2e3 * 3.0e4 * 0.25 * std::pow(0.6, 3) / 12;
    const double mb = 1.2 * 25 * 0.25 * 0.6 / 9.8;
    EXPECT_NEAR(w, 15.4 / 36.0 * std::sqrt(EI / mb), 0.05);

    m.type = 1;
    m.a = 3.0f;
    m.b = 7.0f; // one-way: refused, ω untouched
    w = 123.0f;
    EXPECT_FALSE(MemberOmega(m, &w));
    EXPECT_EQ(w, 123.0f);
    m.a = 3.5f; // exactly twice: two-way
    EXPECT_TRUE(MemberOmega(m, &w));
}
