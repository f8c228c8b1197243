// Test helpers of the member dialogs: controls found by their resource ids,
// and a fixture with a work directory of its own,
// the shell hooks recorded and the 2010 code year.
#pragma once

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
