// The wall, door-frame wall, beam and column records: their files against
// hand-written text, older versions, refused files and result names; the
// natural-frequency arguments of the plate records (slab and wall).
#include "memberkit/plate.h"
#include "members/member_records.h"
#include "tests/support/code_year.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the record tests a working directory, and answers message boxes from code so that a load
// that raises one carries on. The responder installed in SetUp holds this fixture's address, so
// TearDown must put the old one back while the fixture still exists.
class MemberRecords : public KvWorkDirTest {
  protected:
    MemberRecords() : KvWorkDirTest("kv_memrec_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        // The previous responder comes back as the return value and is kept for TearDown. The new
        // one answers OK to any question and appends its text to `boxes`, which is how a test
        // learns afterwards which box was raised.
        oldResponder = SetKvResponder([this](const KvQuestion &q) {
            boxes += q.text + "\n";
            KvAnswer a;
            a.button = IDOK;
            return a;
        });
    }
    void TearDown() override {
        SetKvResponder(oldResponder);
        KvWorkDirTest::TearDown();
    }
    std::string Path(const char *name) const { return (dir / name).string(); }
    // The file up to its common block.
    std::string Values(const std::string &path) const {
        // Where the text has no "##", find gives npos and substr returns the whole text, so a
        // missing common block makes the comparison fail on content instead of throwing.
        const std::string t = ReadRaw(path);
        return t.substr(0, t.find("##"));
    }
    // Grows by one line per question and is not emptied between loads, so a test that checks the
    // box of one particular file clears it first.
    std::string boxes;
    KvResponder oldResponder;
};

} // namespace

// Saves records that nothing has touched since construction, so the expected texts pin three
// things at once: the order of the fields, their number format (floats with six decimals, integers
// plain) and the constructor defaults. A change to a default fails here just as a change of layout
// does.
TEST_F(MemberRecords, DefaultFilesMatchTheirLineFormats) {
    QIANG_JS_STRUCT wall;
    MKQ_JS_STRUCT mkq;
    BEAM_JS_STRUCT beam;
    ZHU_PJ_STRUCT zhu;
    struct Case {
        CJsBaseData *rec;
        const char *name;
        const char *text;
    } cases[] = {
        {&wall, "a.WQ",
         "KV_LKQ_V40\n0,0,0,0,0,0,0,0\n30,2000.000000,30.000000,6.000000,3.000000,300,0.000000\n"
         "0,15,2,1.000000,1.000000,0,0,0.800000,0,1.000000,0,2.000000\n"},
        {&mkq, "a.MKQ",
         "KV_MKQ_V30\n1,200,600,900,800,600,150.000000,1000.000000,2.200000\n"
         "0.800000,0,30,20,2,1,1,200,1,0\n"},
        {&beam, "a.BEM",
         "KV_LIANG_V30\n1,200,500,400,80,400,80,30,35\n"
         "3,1,200,2,50.000000,100.000000,0.000000,0,1.200000\n6.000000,0.800000,0,0,1\n"},
        {&zhu, "a.ZHU",
         "KV_ZHU_V30\n1,500,500,800,100,800,100,500,3.000000\n30,35,3,1,1,200\n"
         "50.000000,50.000000,100.000000,100.000000,1000.000000,0,0,1\n"
         "0,-150.000000,-150.000000,-150.000000,-150.000000\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.rec->SaveData(Path(c.name).c_str()), 1);
        EXPECT_EQ(Values(Path(c.name)), c.text);
    }
}

// An unnamed record falls back to NONAME as its base. The suffix belongs to the record type and is
// not always its file extension: a door-frame wall gives _MKCJ, a beam _BEM. Other code or saved
// reports may look results up by these exact names.
TEST_F(MemberRecords, ResultNamesFollowTheItemBase) {
    QIANG_JS_STRUCT wall;
    EXPECT_EQ(wall.GetDxfFileName(0), "NONAME_QIANG.DXF");
    wall.SetFileName("&KV_0007");
    ASSERT_EQ(wall.GetResultCount(), 1);
    EXPECT_EQ(wall.GetLabel(0), "查询内容");
    EXPECT_EQ(wall.GetDxfFileName(0), "&KV_0007_QIANG.DXF");
    EXPECT_EQ(wall.GetRtfFileName(0), "&KV_0007_QIANG.RTF");
    MKQ_JS_STRUCT mkq;
    BEAM_JS_STRUCT beam;
    ZHU_PJ_STRUCT zhu;
    mkq.SetFileName("B");
    beam.SetFileName("B");
    zhu.SetFileName("B");
    EXPECT_EQ(mkq.GetRtfFileName(0), "B_MKCJ.RTF");
    EXPECT_EQ(beam.GetDxfFileName(0), "B_BEM.DXF");
    EXPECT_EQ(zhu.GetRtfFileName(0), "B_ZHU.RTF");
}

TEST_F(MemberRecords, RoundTripKeepsValuesAndKind) {
    QIANG_JS_STRUCT a;
    // The two records get different kinds, 1 and 3, so a load that took the kind from the file, or
    // reset it, would show up in the check for 3 below.
    a.m_nKind = 1;
    a.m_strName = "临空墙 Q-1";
    // The first and the last edge get different values, so reversing or shifting the edge list on
    // either save or load is caught.
    a.m_nEdge[0] = 2;
    a.m_nEdge[3] = 1;
    a.m_fS = 850.5f;
    a.m_fP = 12.25f;
    a.m_nPDelta = 1;
    a.m_fBeta = 1.4f;
    ASSERT_EQ(a.SaveData(Path("w.LKQ").c_str()), 1);
    QIANG_JS_STRUCT b;
    b.m_nKind = 3; // the kind is the program's
    ASSERT_EQ(b.LoadData(Path("w.LKQ").c_str()), 1);
    EXPECT_EQ(b.m_nKind, 3);
    EXPECT_EQ(b.m_strName, "临空墙 Q-1");
    EXPECT_EQ(b.m_nEdge[0], 2);
    EXPECT_EQ(b.m_nEdge[3], 1);
    EXPECT_FLOAT_EQ(b.m_fS, 850.5f);
    EXPECT_FLOAT_EQ(b.m_fP, 12.25f);
    EXPECT_EQ(b.m_nPDelta, 1);
    EXPECT_FLOAT_EQ(b.m_fBeta, 1.4f);
    // A successful load also names the record after the file, with the directory and the extension
    // taken off: w.LKQ gives "w".
    EXPECT_EQ(b.m_strFileName, "w");
}

// Both tags carry the same twelve values on the last line, with 1 in the eleventh place and 1.5 in
// the twelfth. V30 honours the eleventh, so m_nPDelta becomes 1; V20 does not, so it stays 0.
// Neither takes the twelfth. The tag, not the number of values present, decides what is read.
TEST_F(MemberRecords, OlderWallFilesGetTheirDefaults) {
    struct Case {
        const char *tag;
        int pdelta;
    } cases[] = {{"KV_LKQ_V30", 1}, {"KV_LKQ_V20", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        WriteRaw(Path("old.WQ"), std::string(c.tag) +
                                     "\n1,0,1,0,0,0,0,0\n35,500.0,20.0,4.0,3.5,250,5.0\n"
                                     "0,20,3,1.1,1.2,1,0,0.5,0,1.0,1,1.5\n");
        QIANG_JS_STRUCT r;
        ASSERT_EQ(r.LoadData(Path("old.WQ").c_str()), 1);
        EXPECT_FLOAT_EQ(r.m_fBeta, 2.0f); // the file's 1.5 is not taken
        EXPECT_EQ(r.m_nPDelta, c.pdelta);
        EXPECT_EQ(r.m_nCon, 35);
        EXPECT_EQ(r.m_nT, 250);
        EXPECT_FLOAT_EQ(r.m_fKSup, 1.2f);
        // Saved again: the newest tag and all lines.
        ASSERT_EQ(r.SaveData(Path("new.WQ").c_str()), 1);
        // Eleven characters are the ten of the tag plus its newline, so a longer tag would fail as
        // well.
        EXPECT_EQ(Values(Path("new.WQ")).substr(0, 11), "KV_LKQ_V40\n");
    }
}

// The V20 layout stops after the load line and goes straight to the common block, without the line
// for m_nPDelta and the four end moments.
TEST_F(MemberRecords, OldColumnFileHasNoEndMoments) {
    WriteRaw(Path("c.ZHU"), "KV_ZHU_V20\n1,400,600,800,300,800,300,500,4.5\n30,40,3,2,2,150\n"
                            "80.0,20.0,60.0,50.0,900.0,2,0,2\n##Name,C1\n##End\n");
    ZHU_PJ_STRUCT r;
    // Set to values that differ from the defaults, so the checks prove that the load resets them
    // to 0 and -150 and does not merely leave them alone.
    r.m_nPDelta = 1;
    r.m_fMx1 = 7;
    ASSERT_EQ(r.LoadData(Path("c.ZHU").c_str()), 1);
    EXPECT_EQ(r.m_nPDelta, 0);
    for (float m : {r.m_fMx1, r.m_fMx2, r.m_fMy1, r.m_fMy2})
        EXPECT_FLOAT_EQ(m, -150.0f);
    EXPECT_EQ(r.m_nH, 600);
    EXPECT_FLOAT_EQ(r.m_fN, 900.0f);
    EXPECT_EQ(r.m_nSeismic, 2);
    EXPECT_EQ(r.m_strName, "C1");
}

// A line that ends early (an older layout) loads; the fields it lacks take a
// new record's values, never those of the record read before. What the file
// never holds (a run's results) stays.
TEST_F(MemberRecords, ShortLineTakesNewValuesForWhatItLacks) {
    WriteRaw(Path("s.BEM"), "KV_LIANG_V30\n2,250,600\n3,1,200,2,80.0\n8.0,0.9,0,1,2\n");
    BEAM_JS_STRUCT r;
    // Leftovers that differ from both the file and the defaults, so each possible source of the
    // final value can be told apart.
    r.m_nBf = 999, r.m_nHf1 = 55, r.m_fV = 7.0f;
    ASSERT_EQ(r.LoadData(Path("s.BEM").c_str()), 1);
    EXPECT_EQ(r.m_nType, 2);
    EXPECT_EQ(r.m_nH, 600);
    EXPECT_EQ(r.m_nBf, 400); // not on the line: a new beam's 400, 80 and 100
    EXPECT_EQ(r.m_nHf1, 80);
    EXPECT_FLOAT_EQ(r.m_fM, 80.0f);
    EXPECT_FLOAT_EQ(r.m_fV, 100.0f);
    EXPECT_EQ(r.m_nJoint, 1);

    // The last line has ten values where V40 writes twelve. The final 1.5 is therefore the shear
    // factor in tenth place, and m_nPDelta and m_fBeta are the two that are lacking.
    WriteRaw(Path("s.WQ"), "KV_LKQ_V40\n1,0,1,0,0,0,0,0\n35,500.0,20.0,4.0,3.5,250,5.0\n"
                           "0,20,3,1.1,1.2,1,0,0.5,0,1.5\n");
    QIANG_JS_STRUCT w;
    w.m_nPDelta = 1, w.m_fBeta = 1.4f, w.m_bResults = 1;
    ASSERT_EQ(w.LoadData(Path("s.WQ").c_str()), 1);
    EXPECT_FLOAT_EQ(w.m_fShearFactor, 1.5f);
    EXPECT_EQ(w.m_nPDelta, 0);        // a new wall's
    EXPECT_FLOAT_EQ(w.m_fBeta, 2.0f); // a new wall's
    EXPECT_EQ(w.m_bResults, 1);
}

TEST_F(MemberRecords, HpbNoteOnlyForFilesOfAnOlderCode) {
    // Starts with the newline that ends the tag line, so the two cases differ in nothing but the
    // tag put in front.
    const std::string lines =
        "\n1,200,600,900,800,600,150.0,1000.0,2.2\n0.8,0,30,20,2,1,1,200,1,0\n";
    struct Case {
        const char *tag;
        bool note;
    } cases[] = {{"KV_MKQ_V20", true}, {"KV_MKQ_V30", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // Fixes the code year at 2010 and records messages for this case only; a note from the
        // previous case cannot leak into the next.
        KvCodeYearMessages scope(2010);
        WriteRaw(Path("d.MKQ"), c.tag + lines);
        MKQ_JS_STRUCT r;
        ASSERT_EQ(r.LoadData(Path("d.MKQ").c_str()), 1);
        bool noted = false;
        for (const auto &m : scope.msgs.lines)
            noted = noted || m.second.find("HPB300") != std::string::npos;
        EXPECT_EQ(noted, c.note);
    }
}

// Two channels report a refusal: a wrong tag raises a message box, while a bad value goes to the
// message list with the file's name. In both cases the load returns 0 and nothing in the record
// moves.
TEST_F(MemberRecords, RefusedFilesLeaveTheRecordUnchanged) {
    struct Case {
        const char *name;
        const char *bytes;
        bool wrongTag;
    } cases[] = {
        {"another record's tag", "KV_BAN_V10\n0,0,0,0,0,0,0,0\n", true},
        {"edge condition 5", "KV_LKQ_V40\n5,0,0,0,0,0,0,0\n", false},
        {"rebar grade 0",
         "KV_LKQ_V40\n0,0,0,0,0,0,0,0\n30,2000,30,6,3,300,0\n0,15,0,1,1,0,0,0.8,0,1,0,2\n", false},
        {"wall height 1 km", "KV_LKQ_V40\n0,0,0,0,0,0,0,0\n30,2000,30,6,1000.0,300,0\n", false},
        {"force method 2",
         "KV_LKQ_V40\n0,0,0,0,0,0,0,0\n30,2000,30,6,3,300,0\n0,15,2,1,1,2,0,0.8,0,1,0,2\n", false},
        {"concrete C5", "KV_LKQ_V40\n0,0,0,0,0,0,0,0\n5,2000,30,6,3,300,0\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvCodeYearMessages scope(2010);
        // The fixture lives through the whole loop, so without this the box raised by the first
        // case would still be found in the later ones.
        boxes.clear();
        WriteRaw(Path("bad.WQ"), c.bytes);
        QIANG_JS_STRUCT r;
        r.m_strName = "保持";
        r.m_fQ = 7;
        r.m_nEdge[0] = 1;
        EXPECT_EQ(r.LoadData(Path("bad.WQ").c_str()), 0);
        EXPECT_EQ(r.m_strName, "保持");
        EXPECT_FLOAT_EQ(r.m_fQ, 7.0f);
        EXPECT_EQ(r.m_nEdge[0], 1);
        // The name is taken over only when a load succeeds; otherwise a later save could go under
        // the name of a file that was refused.
        EXPECT_EQ(r.m_strFileName, "NONAME");
        EXPECT_EQ(boxes.find("文件类型不匹配 !") != std::string::npos, c.wrongTag);
        if (!c.wrongTag) {
            // Stops the test before back() is called on an empty list, which would be undefined
            // behaviour.
            ASSERT_FALSE(scope.msgs.lines.empty());
            EXPECT_NE(scope.msgs.lines.back().second.find("bad.WQ"), std::string::npos);
        }
    }
    QIANG_JS_STRUCT r;
    EXPECT_EQ(r.LoadData(Path("missing.WQ").c_str()), 0); // silent
}

namespace {

// A file of the record's defaults with one field of one line (1-based, the tag
// is line 1) replaced by `text`; field 0 drops the line and every line after
// it up to the common block.
std::string WithField(const std::string &file, int line, int field, const std::string &text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < file.size();) {
        const size_t end = file.find('\n', from);
        lines.push_back(file.substr(from, end - from));
        from = end == std::string::npos ? file.size() : end + 1;
    }
    std::string &l = lines[static_cast<size_t>(line - 1)];
    if (field == 0) {
        // Erasing at a fixed index pulls the next line into its place, so the index does not
        // advance. The size test has to come first, for a file with no common block. `l` is dead
        // after the first erase and must not be used in this branch.
        while (static_cast<size_t>(line - 1) < lines.size() && lines[line - 1].rfind("##", 0) != 0)
            lines.erase(lines.begin() + (line - 1));
    } else {
        size_t from = 0;
        // Steps over field - 1 commas, so field 1 starts at 0 without a search.
        for (int k = 1; k < field; ++k)
            from = l.find(',', from) + 1;
        const size_t end = l.find(',', from);
        // The last field has no comma after it and is replaced up to the end of the line. An empty
        // `text` leaves the commas standing, which gives an empty field and not a missing one.
        l.replace(from, end == std::string::npos ? std::string::npos : end - from, text);
    }
    std::string out;
    for (const std::string &s : lines)
        out += s + "\n";
    return out;
}

struct BadField {
    const char *name;
    int line, field; // field 0: the line and the rest of the values cut off
    const char *text;
    const char *says; // in the refusal, beside the file and the line
};

} // namespace

// Every bad field refuses the whole file with the file, the line and the field
// named, and the record keeps every value it had.
TEST_F(MemberRecords, BadFieldsRefuseTheWholeFile) {
    // The pointer argument serves only to choose Rec and is never dereferenced, so the calls pass
    // a typed null. A failed ASSERT leaves just this lambda: the remaining cases of that record
    // are skipped, but the next record's are still run.
    auto check = [this]<class Rec>(Rec *, const char *ext, std::initializer_list<BadField> cases) {
        Rec marked;
        marked.m_strName = "原记录";
        ASSERT_EQ(marked.SaveData(Path((std::string("good.") + ext).c_str()).c_str()), 1);
        const std::string good = ReadRaw(Path((std::string("good.") + ext).c_str()));
        for (const BadField &c : cases) {
            SCOPED_TRACE(std::string(ext) + ": " + c.name);
            const std::string bad = Path((std::string("bad.") + ext).c_str());
            WriteRaw(bad, WithField(good, c.line, c.field, c.text));
            Rec r;
            // Makes `r` equal to `marked`, from which the good file was saved. Saving `r` after
            // the refused load must then give the same bytes, which covers all saved fields
            // without listing them.
            r.m_strName = "原记录";
            KvCodeYearMessages scope(2010);
            EXPECT_EQ(r.LoadData(bad.c_str()), 0);
            // Exactly one message: reading stops at the first bad field, and the refusal is not
            // reported a second time.
            ASSERT_EQ(scope.msgs.lines.size(), 1u);
            const std::string &msg = scope.msgs.lines[0].second;
            EXPECT_NE(msg.find(bad), std::string::npos) << msg;
            EXPECT_NE(msg.find("第" + std::to_string(c.line) + "行"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
            // unchanged: it saves the file it was saved from
            ASSERT_EQ(r.SaveData(Path((std::string("good.") + ext).c_str()).c_str()), 1);
            EXPECT_EQ(ReadRaw(Path((std::string("good.") + ext).c_str())), good);
        }
    };
    // Two kinds of refusal are expected. Text that is no usable number is quoted with its position
    // in the line, such as 1e39, which is above the float limit of about 3.4e38. A number that
    // reads well but is out of range is reported by the field's name and value.
    check(static_cast<QIANG_JS_STRUCT *>(nullptr), "WQ",
          {{"NaN face load (30,2000,nan,8,4,400,0)", 3, 3, "nan", "第3项 \"nan\""},
           {"inf height", 3, 5, "inf", "第5项 \"inf\""},
           {"text for a thickness", 3, 6, "300mm", "第6项 \"300mm\""},
           {"beyond a float", 4, 4, "1e39", "第4项 \"1e39\""},
           {"empty field", 2, 2, "", "第2项 \"\""},
           {"edge condition 3", 2, 1, "3", "支承条件 3"},
           {"fixity 1.5", 4, 8, "1.5", "弹性边界嵌固率 1.5"},
           {"file cut after line 3", 4, 0, "", "数据行缺失"}});
    check(static_cast<MKQ_JS_STRUCT *>(nullptr), "MKQ",
          {{"stirrup spacing 0", 3, 8, "0", "箍筋间距(mm) 0"},
           {"NaN qe", 2, 7, "NaN", "第7项 \"NaN\""},
           {"cover 1000", 3, 4, "1000", "as(mm) 1000"},
           {"file cut after line 2", 3, 0, "", "数据行缺失"}});
    check(static_cast<BEAM_JS_STRUCT *>(nullptr), "BEM",
          {{"stirrup spacing 0", 3, 3, "0", "箍筋间距(mm) 0"},
           {"negative stirrup spacing", 3, 3, "-100", "箍筋间距(mm) -100"},
           {"-inf shear", 3, 6, "-inf", "第6项 \"-inf\""},
           {"ζ 0", 3, 9, "0", "抗扭计算ζ 0"},
           {"file cut after line 3", 4, 0, "", "数据行缺失"}});
    // 99999999999 does not fit a 32-bit int (at most 2147483647) and is refused as text, whereas
    // 40000 fits and is refused by the range of h.
    check(static_cast<ZHU_PJ_STRUCT *>(nullptr), "ZHU",
          {{"stirrup spacing 0", 3, 6, "0", "箍筋间距(mm) 0"},
           {"NaN axial force", 4, 5, "nan", "第5项 \"nan\""},
           {"width beyond an int", 2, 2, "99999999999", "第2项 \"99999999999\""},
           {"height 40 m", 2, 3, "40000", "h(mm) 40000"},
           {"file cut after line 4", 5, 0, "", "数据行缺失"}});
}

// The natural-frequency arguments of the slab and the wall, by hand: the sides
// as they stand (m), the thickness from mm to m, reinforced concrete 25 kN/m³.
TEST(PlateOmegaArgs, ThicknessInMetresAndConcreteWeight) {
    // The sides differ from each other, and the two cases share no thickness, grade or fixity, so
    // swapped sides or a constant in place of a field would fail.
    struct Case {
        const char *name;
        float a, b;
        int t, con, edges[4];
        float fixity;
        float tMetres; // by hand
    };
    const Case cases[] = {
        {"slab", 6.0f, 4.5f, 250, 35, {1, 0, 2, 1}, 0.6f, 0.25f},
        {"wall", 7.2f, 3.9f, 300, 40, {2, 1, 0, 1}, 0.8f, 0.3f},
    };
    // Takes the record by value and as `auto`, so the slab and the wall go through the same steps;
    // both must keep these member names and OmegaArgs().
    auto check = [](const Case &c, auto rec) {
        rec.m_fA = c.a;
        rec.m_fB = c.b;
        rec.m_nT = c.t;
        rec.m_nCon = c.con;
        for (int k = 0; k < 4; ++k)
            rec.m_nEdge[k] = c.edges[k];
        rec.m_fFixity = c.fixity;
        const PlateOmegaArgs got = rec.OmegaArgs();
        EXPECT_FLOAT_EQ(got.lx, c.a) << c.name;
        EXPECT_FLOAT_EQ(got.ly, c.b) << c.name;
        // The expected metres are written out in the table (250 mm is 0.25, 300 mm is 0.3) and not
        // computed here, so an error in the conversion cannot cancel out.
        EXPECT_FLOAT_EQ(got.t, c.tMetres) << c.name;
        EXPECT_FLOAT_EQ(got.gamma, 25.0f) << c.name;
        EXPECT_EQ(got.concreteGrade, c.con) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got.edges[k], c.edges[k]) << c.name << " edge " << k;
        EXPECT_FLOAT_EQ(got.fixity, c.fixity) << c.name;
    };
    check(cases[0], BAN_JS_STRUCT());
    check(cases[1], QIANG_JS_STRUCT());
}
