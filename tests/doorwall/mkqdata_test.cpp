// Door-frame wall files: the data file's fixed layout, round trips, refusal of
// damaged files, the project record's names and the load program's exchange.
#include "doorwall/mkqdata.h"
#include "services/itemdata.h"
#include "services/kvstrings.h" // the side names the dialogs share: one table with the module's

#include "../support/messages.h"
#include "../support/work_dir.h"

#include "winapi.h"
#include "winapi/saved_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each test gets a folder from the base fixture; files are written there by hand or by SaveData()
// and read back. KV_WINDIR points at win/ below that folder while a test runs, so it is set and
// removed inside the base's own SetUp() and TearDown().
class MkqFiles : public KvWorkDirTest {
  protected:
    MkqFiles() : KvWorkDirTest("kv_mkq_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        setenv("KV_WINDIR", (dir.string() + "/win/").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KV_WINDIR");
        KvWorkDirTest::TearDown();
    }
    // The string is returned by value, so P(...).c_str() is good only until the end of the full
    // expression it stands in.
    std::string P(const char *name) const { return (dir / name).string(); }
};

// Twelve numbers of one side as a new CMkqData saves them. The eighth and the eleventh follow from
// the first and the seventh: 867 = 900 - int(100/3) and 800 = 900 - 100.
const char *kSideLine = "900.000000,600.000000,0.000000,500.000000,0.000000,0.000000,100.000000,"
                        "867.000000,1000.000000,0.000000,800.000000,150.000000\n";

// The expected text is spelled out by hand instead of being taken from SaveData(), so a change of
// field order, default value or number format shows up as a difference.
std::string DefaultFile() {
    std::string s = "Mkq_V10\n0,1800.000000,2100.000000,1,1\n";
    for (int i = 0; i < 4; ++i)
        s += kSideLine;
    s += "30,2,1,35.000000,0,1.000000,12,32,14,8,10,8,70,300,150\n";
    // The first number goes out without a comma and the loop adds ten more: eleven in all, the
    // rebar drawing scale followed by drawingScales[0] to [9].
    s += "50.000000";
    for (int i = 0; i < 10; ++i)
        s += ",50.000000";
    return s + "\n";
}

} // namespace

TEST_F(MkqFiles, DefaultDataFileHasTheTagAndSevenValueLines) {
    CMkqData d;
    ASSERT_EQ(d.SaveData(P("a.mkq").c_str()), 1);
    EXPECT_EQ(ReadRaw(dir / "a.mkq"), DefaultFile());
}

// The checked values differ from the defaults, so a field that LoadData() leaves out fails its
// check. Only the thickness varies between the side lines, 500 to 503, which shows that the fourth
// line went to sides[3].
TEST_F(MkqFiles, HandWrittenFileReadsEveryField) {
    std::string f = "Mkq_V10\n1,2000,2400,0,1\n";
    f += "// comment lines are skipped\n";
    for (int i = 0; i < 4; ++i)
        f += "950," + std::to_string(500 + i) + ",100,400,90,80,120,860,900,5,700,160\n";
    f += "35,3,2,40,1,1.2,14,28,16,8,12,10,80,250,120\n";
    f += "60,10,20,30,40,50,60,70,80,90,100\n";
    WriteRaw(dir / "b.mkq", f);
    CMkqData d;
    ASSERT_EQ(d.LoadData(P("b.mkq").c_str()), 1);
    EXPECT_EQ(d.doorType, 1);
    EXPECT_FLOAT_EQ(d.doorWidth, 2000);
    EXPECT_EQ(d.drawLoads, 0);
    EXPECT_FLOAT_EQ(d.sides[3].thickness, 503);
    EXPECT_FLOAT_EQ(d.sides[2].bevelDy, 80);
    EXPECT_FLOAT_EQ(d.sides[1].uniformLoad, 160);
    EXPECT_EQ(d.concreteGrade, 35);
    EXPECT_FLOAT_EQ(d.rebarFactor, 1.2f);
    EXPECT_EQ(d.stirrupSpacingBest, 120);
    EXPECT_FLOAT_EQ(d.rebarDrawingScale, 60);
    EXPECT_FLOAT_EQ(d.drawingScales[9], 100);
}

// Equal files alone would not show a value that both saves lose, so two of the changed fields are
// also checked in b. 123.5 and 77.25 are exact in binary and fit six decimals, which leaves no
// rounding to allow for.
TEST_F(MkqFiles, RoundTripKeepsEveryValue) {
    CMkqData a;
    a.doorType = 1;
    a.sides[2].haunch = 123.5f;
    a.sides[0].horizontalLoad = 77.25f;
    a.mainDiaBest = 18;
    a.drawingScales[4] = 20;
    ASSERT_EQ(a.SaveData(P("c.mkq").c_str()), 1);
    CMkqData b;
    ASSERT_EQ(b.LoadData(P("c.mkq").c_str()), 1);
    ASSERT_EQ(b.SaveData(P("d.mkq").c_str()), 1);
    EXPECT_EQ(ReadRaw(dir / "c.mkq"), ReadRaw(dir / "d.mkq"));
    EXPECT_FLOAT_EQ(b.sides[2].haunch, 123.5f);
    EXPECT_EQ(b.mainDiaBest, 18);
}

// A data file written by hand, by the older platform (CRLF, short numbers, a comment line) holds
// the same values as the input read from it: 确定 in the module host leaves it alone. A changed
// value differs, and so does a missing file.
TEST_F(MkqFiles, AFileReadsAsUnchangedWhateverItsForm) {
    std::string f = "Mkq_V10\r\n1,2000,2400,0,1\r\n// comment\r\n";
    for (int i = 0; i < 4; ++i)
        f += "950,500,100,400,90,80,120,860,900,5,700,160\r\n";
    f += "35,3,2,40,1,1.2,14,28,16,8,12,10,80,250,120\r\n60,10,20,30,40,50,60,70,80,90,100\r\n";
    WriteRaw(dir / "b.mkq", f);
    CMkqData d;
    ASSERT_EQ(d.LoadData(P("b.mkq").c_str()), 1);
    EXPECT_FALSE(KvRecordDiffersFromFile(d, P("b.mkq")));
    EXPECT_EQ(ReadRaw(dir / "b.mkq"), f);
    d.sides[1].uniformLoad = 170;
    EXPECT_TRUE(KvRecordDiffersFromFile(d, P("b.mkq")));
    EXPECT_TRUE(KvRecordDiffersFromFile(d, P("none.mkq")));
    EXPECT_EQ(ReadRaw(dir / "b.mkq"), f);
}

// A damaged file is refused whole and the data stay as they were.
TEST_F(MkqFiles, DamagedFilesAreRefusedAndChangeNothing) {
    struct Case {
        const char *name;
        std::string text;
    };
    std::string good = DefaultFile();
    // Changes only the first place where from occurs, so kSideLine damages just the first of the
    // four side lines. The text must contain from: otherwise find() gives npos and
    // std::string::replace() throws out_of_range.
    auto replace = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each text has one fault, so a refusal points to one rule. For the missing line, rfind()
    // finds the start of the eleven scales and substr() keeps what stands before it.
    const Case cases[] = {
        {"wrong tag", replace("Mkq_V10", "ChenQi_V10")},
        {"door type out of range", replace("0,1800.000000", "7,1800.000000")},
        {"bad concrete grade", replace("30,2,1,", "3,2,1,")},
        {"bar grade 0", replace("30,2,1,", "30,0,1,")},
        {"short side line", replace(kSideLine, "900,600\n")},
        {"last line missing", good.substr(0, good.rfind("50.000000,50.000000,50.000000,50.000000,"
                                                        "50.000000,50.000000,50.000000,50.000000,"
                                                        "50.000000,50.000000,50.000000"))},
        {"negative length", replace("900.000000,600.000000", "-900,600.000000")},
        {"zero drawing scale", replace("50.000000,50.000000", "0,50.000000")},
    };
    for (const Case &c : cases) {
        WriteRaw(dir / "e.mkq", c.text);
        KvMessageRecorder rec;
        CMkqData d;
        // 1234 is neither the default nor the file's 1800. Faults in the side, material and scale
        // lines come after the door's own line, so 1234 survives only if nothing of a refused file
        // stays in the object.
        d.doorWidth = 1234;
        EXPECT_EQ(d.LoadData(P("e.mkq").c_str()), 0) << c.name;
        EXPECT_FLOAT_EQ(d.doorWidth, 1234) << c.name;
    }
    CMkqData d;
    EXPECT_EQ(d.LoadData(P("missing.mkq").c_str()), 0);
}

TEST_F(MkqFiles, ResultFileRoundTripAndRangeCheck) {
    CMkqResult a;
    a.sideResults[1].method = 2;
    a.sideResults[1].z = -817.5f;
    a.sideResults[3].barMain = "D25@120";
    a.sideResults[2].tieSpacingV = 200;
    ASSERT_EQ(a.SaveData(P("r.res").c_str()), 1);
    const std::string text = ReadRaw(dir / "r.res");
    EXPECT_EQ(text.substr(0, 8), "Mkq_V10\n");
    EXPECT_NE(text.find("D20@100,D20@100,d8@150,d8@150,D16@150,D16@150\n"), std::string::npos);
    CMkqResult b;
    ASSERT_EQ(b.LoadData(P("r.res").c_str()), 1);
    EXPECT_EQ(b.sideResults[1].method, 2);
    EXPECT_FLOAT_EQ(b.sideResults[1].z, -817.5f);
    EXPECT_EQ(b.sideResults[3].barMain, "D25@120");
    EXPECT_FLOAT_EQ(b.sideResults[2].tieSpacingV, 200);

    std::string bad = text;
    // Finds the first line that starts with "2,", which holds the method set for sides[1]; the + 1
    // steps over the line break so that only the digit is replaced.
    bad.replace(bad.find("\n2,") + 1, 1, "9"); // method 9
    WriteRaw(dir / "bad.res", bad);
    KvMessageRecorder rec;
    CMkqResult c;
    c.sideResults[1].method = 1;
    EXPECT_EQ(c.LoadData(P("bad.res").c_str()), 0);
    EXPECT_EQ(c.sideResults[1].method, 1);
}

// The record works on the global G_MkqData, so the test starts from a fresh MkqInput and puts one
// back at its end; otherwise the length 1111 would reach later tests.
TEST_F(MkqFiles, ProjectRecordNamesAndRoundTrip) {
    G_MkqData.CopyInput(MkqInput());
    G_MkqBaseData.SetFileName("&KV_0003");
    ASSERT_EQ(G_MkqBaseData.GetResultCount(), 9);
    EXPECT_EQ(G_MkqBaseData.GetDxfFileName(0), "&KV_0003_MKQ_jt_01.dxf");
    EXPECT_EQ(G_MkqBaseData.GetDxfFileName(8), "&KV_0003_MKQ_jt_09.dxf");
    EXPECT_EQ(G_MkqBaseData.GetRtfFileName(5), "&KV_0003.RTF");
    EXPECT_EQ(G_MkqBaseData.GetLabel(0), "计算简图(左)");
    EXPECT_EQ(G_MkqBaseData.GetLabel(7), "配筋简图(下)");
    EXPECT_EQ(G_MkqBaseData.GetLabel(8), "配筋图(全部)");
    G_MkqBaseData.m_strName = "门框墙1";
    G_MkqData.sides[1].length = 1111;
    ASSERT_EQ(G_MkqBaseData.SaveData(P("p.mkq").c_str()), 1);
    const std::string text = ReadRaw(dir / "p.mkq");
    EXPECT_EQ(text.substr(0, 11), "Mkq_gf_V10\n");
    EXPECT_NE(text.find("##End"), std::string::npos);
    G_MkqData.sides[1].length = 5;
    G_MkqBaseData.m_strName.clear();
    ASSERT_EQ(G_MkqBaseData.LoadData(P("p.mkq").c_str()), 1);
    EXPECT_FLOAT_EQ(G_MkqData.sides[1].length, 1111);
    EXPECT_EQ(G_MkqBaseData.m_strName, "门框墙1");
    G_MkqData.CopyInput(MkqInput());
}

// The project record keeps its values in G_MkqData: closing its dialog compares them with the
// item's file (CRLF line ends ask nothing, another value asks) and leaves G_MkqData as it was.
TEST_F(MkqFiles, CloseComparesTheValuesAndKeepsTheModulesOwn) {
    const KvShellState state = G_ShellState;
    G_ShellState = KvShellState{1, "&KV_0001", "门框墙 1", {}, 0};
    const MkqInput before = G_MkqData;
    CMkqBaseData rec;
    ASSERT_EQ(SaveItemData(&rec), 1);
    std::string crlf;
    for (char c : ReadRaw(P("&KV_0001.dat")))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteRaw(P("&KV_0001.dat"), crlf);
    G_MkqData.doorWidth = 2000; // the file holds 1800
    {
        KvScriptedResponder r;
        // One No is prepared: the call still returns 1, and the byte check further down shows that
        // the file was not written.
        r.Answer(IDNO);
        EXPECT_EQ(AskSaveChanges(&rec), 1);
        EXPECT_EQ(r.questions.size(), 1u);
        EXPECT_EQ(G_MkqData.doorWidth, 2000.0f); // the re-read did not take the file's
        EXPECT_EQ(G_MkqData.doorHeight, before.doorHeight);
    }
    G_MkqData.doorWidth = before.doorWidth;
    {
        KvScriptedResponder r;
        EXPECT_EQ(AskSaveChanges(&rec), 1);
        EXPECT_TRUE(r.questions.empty());
    }
    EXPECT_EQ(ReadRaw(P("&KV_0001.dat")), crlf);
    // The cast picks the base-class assignment, so only the inputs are put back and the other
    // members of G_MkqData keep their values.
    static_cast<MkqInput &>(G_MkqData) = before;
    G_ShellState = state;
}

// The default door has doorType 0 and is exported as Type 1. Sizes go out as whole numbers, and
// the empty default makes a missing key fail the comparison.
TEST_F(MkqFiles, ExportSizesWritesSectionMKQCC) {
    CMkqData d;
    ASSERT_EQ(d.ExportSizes(), 1);
    const std::string ini = KvExchangeFilePath();
    EXPECT_EQ(KvGetProfileString("MKQCC", "Type", "", ini), "1");
    EXPECT_EQ(KvGetProfileString("MKQCC", "Width", "", ini), "1800");
    EXPECT_EQ(KvGetProfileString("MKQCC", "Height", "", ini), "2100");
    EXPECT_EQ(KvGetProfileString("MKQCC", "IsXB", "", ini), "0");
}

// The load program's answer, written by hand as it leaves it.
TEST_F(MkqFiles, ImportLoadsOfAFlatDoor) {
    struct Case {
        const char *name;
        const char *ini;
        float bearing, pos, width, qe;
    };
    // A key that is missing or not a number leaves its fields alone, which is why 867 stays
    // without MSWidth while a given width computes 866.6667. QE is multiplied by 1000: 0.15
    // becomes 150. In the second row the bearing width keeps 100.5 although both positions use
    // 100.
    const Case cases[] = {
        // b = (2000 - 1800)/2 = 100 -> L1 = 900 - 100/3, L2 = 900 - 100
        {"leaf 2000", "[PBMKQHZ]\nMSWidth=2000\n[MKQQE]\nQE=0.15\n", 100, 866.6667f, 800, 150},
        // b = 100.5 truncated to 100 for the positions
        {"leaf 2001", "[PBMKQHZ]\nMSWidth=2001\n", 100.5f, 866.6667f, 800, 150},
        {"uniform load only", "[MKQQE]\nQE=0.2\n", 100, 867, 800, 200},
        {"not a number", "[PBMKQHZ]\nMSWidth=abc\n[MKQQE]\nQE=x\n", 100, 867, 800, 150},
    };
    for (const Case &c : cases) {
        WriteRaw(dir / "ExOut.ini", c.ini);
        CMkqData d;
        ASSERT_EQ(d.ImportLoads(P("ExOut.ini").c_str(), 1), 1) << c.name;
        for (int s : {0, 1}) {
            EXPECT_FLOAT_EQ(d.sides[s].bearingWidth, c.bearing) << c.name;
            EXPECT_NEAR(d.sides[s].pointLoadPos, c.pos, 1e-3) << c.name;
            EXPECT_FLOAT_EQ(d.sides[s].uniformLoadWidth, c.width) << c.name;
        }
        for (int s = 0; s < 4; ++s)
            EXPECT_FLOAT_EQ(d.sides[s].uniformLoad, c.qe) << c.name;
        EXPECT_FLOAT_EQ(d.sides[2].pointLoadPos, 867) << c.name;
    }
    WriteRaw(dir / "ExOut.ini",
             "[PBMKQHZ]\nMSHeight=2400\nVerq1=800\nVerq2=700\nHorq1=3\nHorq2=4\n");
    // A fresh object, so nothing of the loop's cases is left. MSHeight works on top and bottom: b
    // = (2400 - 2100)/2 = 150 and 900 - 150 = 750. Verq1 and Horq1 are checked on those sides,
    // Verq2 and Horq2 on left and right.
    CMkqData d;
    ASSERT_EQ(d.ImportLoads(P("ExOut.ini").c_str(), 1), 1);
    EXPECT_FLOAT_EQ(d.sides[2].bearingWidth, 150);
    EXPECT_FLOAT_EQ(d.sides[3].uniformLoadWidth, 750);
    EXPECT_FLOAT_EQ(d.sides[2].pointLoad, 800);
    EXPECT_FLOAT_EQ(d.sides[0].pointLoad, 700);
    EXPECT_FLOAT_EQ(d.sides[3].horizontalLoad, 3);
    EXPECT_FLOAT_EQ(d.sides[1].horizontalLoad, 4);
}

// With doorType 1 the values come from [GXMKQHZ]. The bevel 120 gives the load width 900 - 120 =
// 780, and the point load stands midway between 780 and the length 900, at 840.
TEST_F(MkqFiles, ImportLoadsOfAnArchDoorTouchesLeftAndRightOnly) {
    WriteRaw(dir / "ExOut.ini", "[GXMKQHZ]\nx=120\ny=90\nVerq2=1300\nHorq2=20\n");
    CMkqData d;
    d.doorType = 1;
    ASSERT_EQ(d.ImportLoads(P("ExOut.ini").c_str(), 1), 1);
    for (int s : {0, 1}) {
        EXPECT_FLOAT_EQ(d.sides[s].bevelDx, 120);
        EXPECT_FLOAT_EQ(d.sides[s].bevelDy, 90);
        EXPECT_FLOAT_EQ(d.sides[s].pointLoadPos, 840);
        EXPECT_FLOAT_EQ(d.sides[s].uniformLoadWidth, 780);
        EXPECT_FLOAT_EQ(d.sides[s].pointLoad, 1300);
        EXPECT_FLOAT_EQ(d.sides[s].horizontalLoad, 20);
    }
    for (int s : {2, 3}) {
        EXPECT_FLOAT_EQ(d.sides[s].bevelDx, 0);
        EXPECT_FLOAT_EQ(d.sides[s].pointLoadPos, 867);
        EXPECT_FLOAT_EQ(d.sides[s].pointLoad, 1000);
    }
}

TEST_F(MkqFiles, ImportOfSizesAndRefusals) {
    WriteRaw(dir / "ExOut.ini",
             "[XB2MKQ]\nXB=1\nDW=1500\nDH=2000\nSIZE-3=1000,550,50,450,0,0\nSIZE-0=bad\n");
    // The last argument chooses what is read: 0 the sizes, 1 the loads, and 2 is refused. SIZE-3
    // goes to sides[0] and SIZE-0 to sides[3]. A malformed size line is passed over and does not
    // make the call fail.
    CMkqData d;
    ASSERT_EQ(d.ImportLoads(P("ExOut.ini").c_str(), 0), 1);
    EXPECT_EQ(d.isXB, 1);
    EXPECT_FLOAT_EQ(d.doorWidth, 1500);
    EXPECT_FLOAT_EQ(d.sides[0].length, 1000); // SIZE-3 is the left side
    EXPECT_FLOAT_EQ(d.sides[0].haunch, 50);
    EXPECT_FLOAT_EQ(d.sides[0].pointLoadPos, 967); // 1000 - int(100/3)
    EXPECT_FLOAT_EQ(d.sides[0].uniformLoadWidth, 900);
    EXPECT_FLOAT_EQ(d.sides[3].length, 900); // SIZE-0 not a size line
    EXPECT_EQ(d.ImportLoads(P("ExOut.ini").c_str(), 2), 0);
    CMkqData e;
    e.sides[0].uniformLoad = 99;
    EXPECT_EQ(e.ImportLoads(P("none.ini").c_str(), 1), 0);
    EXPECT_FLOAT_EQ(e.sides[0].uniformLoad, 99);
}
