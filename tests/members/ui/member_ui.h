// Test helpers of the member dialogs: controls found by their resource ids,
// and a fixture with a work directory of its own,
// the shell hooks recorded and the 2010 code year.
#pragma once

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "members/member_records.h"
#include "members/ui/slab_dlgs.h"
#include "services/itemdata.h"
#include "tests/support/code_year.h"
#include "tests/support/doc_images.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace kvui {

inline QLineEdit *E(QWidget *d, int id) {
    return d->findChild<QLineEdit *>(QString::number(id));
}
inline QComboBox *Cb(QWidget *d, int id) {
    return d->findChild<QComboBox *>(QString::number(id));
}
inline QWidget *W(QWidget *d, int id) {
    return d->findChild<QWidget *>(QString::number(id));
}
inline void Click(QWidget *d, int id) {
    auto *b = d->findChild<QAbstractButton *>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// Records the dialog tests compute. A 6 × 4.5 m roof slab (t 300 mm, q 90 kPa,
// C30, HRB400) fixed on all four edges.
inline BAN_JS_STRUCT RoofSlab() {
    BAN_JS_STRUCT r;
    r.m_nKind = 0;
    r.m_fA = 6;
    r.m_fB = 4.5f;
    r.m_nT = 300;
    r.m_fQ = 90;
    r.m_nCon = 30;
    r.m_nRein = 3;
    for (int k = 0; k < 4; ++k)
        r.m_nEdge[k] = 1;
    return r;
}
// An outer wall 6 × 3.5 m (t 300 mm, as 40 mm, q 80 kPa, p 20 kPa), free on its third edge.
inline QIANG_JS_STRUCT OuterWall() {
    QIANG_JS_STRUCT r;
    r.m_fA = 6;
    r.m_fB = 3.5f;
    r.m_nT = 300;
    r.m_nAs = 40;
    r.m_fQ = 80;
    r.m_fP = 20;
    r.m_fS = 300;
    r.m_nCon = 30;
    r.m_nRein = 3;
    r.m_nEdge[0] = 1;
    r.m_nEdge[1] = 1;
    r.m_nEdge[2] = 0;
    r.m_nEdge[3] = 1;
    return r;
}
// A door-frame wall of the kind (HRB400 bars, stirrups, La 2.2 m).
inline MKQ_JS_STRUCT DoorFrameWall(int kind) {
    MKQ_JS_STRUCT r;
    r.m_nKind = kind;
    r.m_nRein = 3;
    r.m_nStirrup = 1;
    r.m_fLa = 2.2f;
    return r;
}

// An item of the open project that a dialog runs on, with the drawing and report views its results
// are shown in.
struct ProjectItem {
    ProjectItem(const char *base, const char *name) {
        G_ShellState.projectMode = true;
        G_ShellState.itemBase = base;
        G_ShellState.itemName = name;
    }
    CCxView_KV cx;
    CBbView_KV bb;
};
} // namespace kvui

class MemberUiTest : public KvWorkDirTest {
  protected:
    explicit MemberUiTest(const char *prefix) : KvWorkDirTest(prefix) {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        oldShell_ = G_ShellState;
        oldHooks_ = SlabHooks();
        SlabHooks().sendCommand = [this](int id) { sent_.push_back(id); };
        SlabHooks().showResults = [this](CJsBaseData *r) {
            if (r)
                ++shown_;
        };
    }
    void TearDown() override {
        SlabHooks() = oldHooks_;
        G_ShellState = oldShell_;
        KvWorkDirTest::TearDown();
    }

    KvCodeYear year_{2010};
    KvMessageRecorder msgs_;
    KvShellState oldShell_;
    KvSlabHooks oldHooks_;
    std::vector<int> sent_; // commands sent to the main window
    int shown_ = 0;         // records whose results were offered
};
