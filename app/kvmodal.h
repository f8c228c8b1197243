// Running the program's own modal dialogs. Every modal dialog of the shell
// runs through KvDoModal, so that a test can answer it without a person: the
// test installs a hook that sets the dialog's controls and returns the result
// (IDOK/IDCANCEL from winapi.h), and nothing ever waits.
#pragma once

#include <functional>

#include <QDialog>

// Base of the shell's dialogs: OnInitDialog runs once per modal run, before
// the dialog is shown (also when a test hook answers it instead of a person).
class CKvDialog : public QDialog {
  public:
    explicit CKvDialog(QWidget *parent = nullptr) : QDialog(parent) {}
    void BeginRun() {
        m_bInited = false;
        InitOnce();
    }
    void InitOnce() {
        if (!m_bInited) {
            m_bInited = true;
            OnInitDialog();
        }
    }

  protected:
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent *e) override {
        InitOnce();
        QDialog::showEvent(e);
    }

  private:
    bool m_bInited = false;
};

// A dialog that lives for the whole process as a global object: its window is
// made on first use (no window can exist before the application object) and
// kept until exit.
template <class Dlg> class CKvGlobalDialog {
  public:
    constexpr CKvGlobalDialog() = default;
    Dlg &operator*() {
        if (!m_dlg)
            m_dlg = new Dlg(nullptr);
        return *m_dlg;
    }
    Dlg *operator->() { return &**this; }

  private:
    Dlg *m_dlg = nullptr;
};

using KvModalHook = std::function<int(QDialog *dlg)>;
// Installs the hook; returns the previous one (an empty hook restores exec()).
KvModalHook SetModalHook(KvModalHook hook);
// Runs the dialog modally: the hook's answer when one is installed, else
// exec() mapped to IDOK (accepted) or IDCANCEL.
int KvDoModal(QDialog *dlg);

// Test helper: installs a hook for its lifetime and records the window title
// of every dialog it answers.
#include <QString>
#include <vector>
class KvModalScript {
  public:
    explicit KvModalScript(KvModalHook hook);
    ~KvModalScript();
    KvModalScript(const KvModalScript &) = delete;
    KvModalScript &operator=(const KvModalScript &) = delete;
    std::vector<QString> titles;

  private:
    KvModalHook previous_;
};
