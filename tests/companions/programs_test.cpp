// Each companion program, run headless, leaves exactly the exchange sections
// the main program reads; a cancelled or refused run leaves the file as it was.
#include "services/toolpath.h"
#include "tests/companions/companion_fixture.h"

namespace {

const char kOtherSection[] = "[toolhub]\nKuoSan=default\n"; // another program's keys stay

struct ProgramCase {
    const char *name;
    const char *program;
    std::string before; // exchange file before the run (GBK bytes)
    const char *values;
    std::string expected; // exchange file after the run, written out by hand
};

TEST_F(CompanionTest, ExchangeFileOfEachProgram) {
    const ProgramCase cases[] = {
        {"sizing, one chamber", "dampsizer", kOtherSection,
         "XBType=1\nWidth1=2400\nHeight1=3000\nLength1=3000\n",
         std::string(kOtherSection) + "[XBXTCC]\nXBType=1\nWidth1=2400.000000\n"
                                      "Height1=3000.000000\nLength1=3000.000000\n"
                                      "Width2=2000.000000\nHeight2=3200.000000\n"
                                      "Hg2=6000.000000\nLength2=1500.000000\n"},
        // qe in kPa becomes N/mm²; the leaf 2000 x 2300 over an opening 1800 x 2100.
        {"span loads, flat door", "spanload", "[MKQCC]\nType=1\nWidth=1800\nHeight=2100\nIsXB=0\n",
         "QE=150\nMSWidth=2000\nMSHeight=2300\nVerq1=1200\nVerq2=900.5\nHorq1=10\nHorq2=0\n",
         "[MKQCC]\nType=1\nWidth=1800\nHeight=2100\nIsXB=0\n"
         "[PBMKQHZ]\nMSWidth=2000.000000\nMSHeight=2300.000000\nVerq1=1200.000000\n"
         "Verq2=900.500000\nHorq1=10.000000\nHorq2=0.000000\n"
         "[XB2MKQ]\nXB=0\nDW=1800.000000\nDH=2100.000000\n"
         "[MKQQE]\nQE=0.150000\n"},
        // An arch door answers in [GXMKQHZ]; a flat door's old answer goes.
        {"span loads, arch door", "spanload",
         "[MKQCC]\nType=2\nWidth=1500\nHeight=2000\nIsXB=1\n[PBMKQHZ]\nMSWidth=1\n",
         "QE=200\nx=120\ny=60\nVerq2=800\nHorq2=50\n",
         "[MKQCC]\nType=2\nWidth=1500\nHeight=2000\nIsXB=1\n"
         "[GXMKQHZ]\nx=120.000000\ny=60.000000\nVerq2=800.000000\nHorq2=50.000000\n"
         "[XB2MKQ]\nXB=1\nDW=1500.000000\nDH=2000.000000\n"
         "[MKQQE]\nQE=0.200000\n"},
        {"lining loads", "loadtool",
         "[CQCC]\nL=5000\nH=3000\nf=1200\nr=3200\nHg=400\nHs=500\nE=30000.0\n",
         "CQ1=55\nCQ2=30\nCQ3=45.5\nCK=1.2\nNQ1=120\nNQ2=80\nNQ3=100\nNK=1.35\n",
         "[CQCC]\nL=5000\nH=3000\nf=1200\nr=3200\nHg=400\nHs=500\nE=30000.0\n"
         "[CQCWHZ]\nq1=55.000000\nq2=30.000000\nq3=45.500000\nk=1.200000\n"
         "[CQHWHZ]\nq1=120.000000\nq2=80.000000\nq3=100.000000\nk=1.350000\n"},
    };
    for (const ProgramCase &c : cases) {
        SetExchange(c.before);
        EXPECT_EQ(RunHeadless(c.program, c.values), kToolWritten) << c.name << "\n" << stderr_;
        EXPECT_EQ(ExchangeBytes(), c.expected) << c.name;
    }
}

TEST_F(CompanionTest, CancelledOrRefusedRunsWriteNothing) {
    const std::string before = "[MKQCC]\nType=1\nWidth=1800\nHeight=2100\nIsXB=0\n"
                               "[CQCC]\nL=5000\n[XBXTCC]\nXBType=2\n";
    const std::string book = KvSettingsDir() + "XBJSS.txt";
    struct Case {
        const char *name, *program, *values;
        int status;
        const char *message; // part of what the program says, for refusals
    } const cases[] = {
        {"sizing cancelled", "dampsizer", "Width1=3000\nAction=cancel\n", kToolCancelled, ""},
        {"span loads cancelled", "spanload", "QE=100\nAction=cancel\n", kToolCancelled, ""},
        {"lining cancelled", "loadtool", "CQ1=10\nAction=cancel\n", kToolCancelled, ""},
        {"not a number", "dampsizer", "Width1=2,000\n", kToolRefused, "不是有效的数值"},
        {"zero width", "dampsizer", "Height1=0\n", kToolRefused, "超出范围"},
        {"three levels", "dampsizer", "XBType=3\n", kToolRefused, "超出范围"},
        {"negative load", "loadtool", "NQ2=-5\n", kToolRefused, "超出范围"},
        {"dynamic factor zero", "loadtool", "CK=0\n", kToolRefused, "应大于 0"},
        {"leaf smaller than opening", "spanload", "MSWidth=1700\n", kToolRefused, "门扇应盖住门洞"},
        {"unknown key", "spanload", "x=10\n", kToolRefused, "unknown key"},
    };
    for (const Case &c : cases) {
        SetExchange(before);
        std::remove(book.c_str());
        EXPECT_EQ(RunHeadless(c.program, c.values), c.status) << c.name << "\n" << stderr_;
        EXPECT_EQ(ExchangeBytes(), before) << c.name;
        EXPECT_FALSE(std::filesystem::exists(book)) << c.name;
        EXPECT_NE(stderr_.find(c.message), std::string::npos) << c.name << ": " << stderr_;
    }
}

TEST_F(CompanionTest, LoadProgramsRefuseToStartWithoutTheirSection) {
    for (const char *program : {"spanload", "loadtool"}) {
        SetExchange("[XBXTCC]\nXBType=2\n");
        EXPECT_EQ(RunHeadless(program, ""), kToolCancelled) << program;
        EXPECT_EQ(ExchangeBytes(), "[XBXTCC]\nXBType=2\n") << program;
        EXPECT_NE(stderr_.find("荷载计算>>"), std::string::npos) << stderr_;
    }
}

TEST_F(CompanionTest, SizingBookIsGbkTextBesideTheExchangeFile) {
    EXPECT_EQ(RunHeadless("dampsizer", "Length2=2000\n"), kToolWritten) << stderr_;
    std::string book;
    ASSERT_TRUE(KvReadTextFile(KvSettingsDir() + "XBJSS.txt", book));
    EXPECT_NE(book.find("二级消波系统"), std::string::npos);
    // Chamber 2 after the change: 2000 / sqrt(2000 x 3200) = 0.791.
    EXPECT_NE(book.find("= 0.791    满足"), std::string::npos) << book;
    // The raw file is GBK: 消 is CF FB there.
    EXPECT_NE(ReadRaw(KvSettingsDir() + "XBJSS.txt").find("\xCF\xFB"), std::string::npos);
}

TEST_F(CompanionTest, RebarSelectionTableForTypedAreas) {
    const std::string out = Root() + "bars.txt";
    // 2010, HRB400, bars counted; only 20 mm allowed: 1000 / 314.16 = 3.18 -> 4D20 = 1256.6 mm2.
    // 0 mm² needs no bar at all: 0 bars of 20 give an empty arrangement.
    EXPECT_EQ(RunHeadless("barpick", "Code=2010\nGrade=3\nMode=0\nDMin=20\nDMax=20\nDPref=0\n"
                                     "Areas=1000, 300\nOutput=" +
                                         out + "\n"),
              kToolWritten)
        << stderr_;
    std::string table;
    ASSERT_TRUE(KvReadTextFile(out, table));
    // 300 / 314.16 = 0.95 -> one bar of 20: 314.2 mm2, ratio 1.047.
    EXPECT_EQ(table, "需要面积(mm2)\t选筋\t实配面积(mm2)\t实配/需要\n"
                     "1000.0\t4D20\t1256.6\t1.257\n"
                     "300.0\t1D20\t314.2\t1.047\n");
    EXPECT_EQ(RunHeadless("barpick", "Grade=7\nAreas=100\n"), kToolRefused);
    EXPECT_EQ(RunHeadless("barpick", "Areas=100 abc\n"), kToolRefused);
    EXPECT_NE(stderr_.find("需要面积不对"), std::string::npos) << stderr_;
}

} // namespace
