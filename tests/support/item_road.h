// Test fixture for a module's road through the program: the surroundings of
// KvAppTestEnv, a shown main frame with a project open, and every modal
// dialog of class Dlg answered by `onDialog_` (after its OnInitDialog);
// other dialogs are cancelled. The module registers its commands first and
// removes them in its own TearDown before calling this one's.
#pragma once

#include "app/childframes.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "tests/support/app_env.h"
#include "winapi.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

template <class Dlg> class KvItemRoadTest : public ::testing::Test {
  protected:
    // Sets the surroundings up; false (with a fatal failure) when they could not be.
    bool StartFrame() {
        env_.SetUp();
        if (HasFatalFailure())
            return false;
        G_guifan = 2010;
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) -> int {
            auto *dlg = dynamic_cast<Dlg *>(d);
            if (!dlg || !onDialog_)
                return IDCANCEL;
            dlg->BeginRun();
            return onDialog_(*dlg);
        });
        frame_ = std::make_unique<CMainFrame>();
        frame_->m_bProjectOpen = 1;
        frame_->show();
        return true;
    }
    void TearDown() override {
        script_.reset();
        frame_.reset();
        env_.TearDown();
    }
    // The item bar of the first item window.
    CItemBar *Bar() const {
        auto *f = qobject_cast<CSplitterFrame *>(frame_->MdiArea()->subWindowList().at(0));
        return f ? qobject_cast<CItemBar *>(f->ItemBar()) : nullptr;
    }

    KvAppTestEnv env_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
    std::function<int(Dlg &)> onDialog_;
};
