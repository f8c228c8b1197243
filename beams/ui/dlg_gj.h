// CDlgGangJia: the rigid-frame (刚架) dialog. Design parameters of the record,
// the layout editor for the frame model, the computation and its results.
#pragma once

#include "app/kvddx.h"
#include "app/kvmodal.h"
#include "beams/gj_record.h"
#include "dlgkit.h"

#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class CMainFrame;

class CDlgGangJia : public CKvDialog {
    Q_OBJECT
  public:
    explicit CDlgGangJia(QWidget *parent = nullptr);
    ~CDlgGangJia() override;

    GJ_JS_STRUCT *m_pRecord = nullptr; // set by the command before the dialog runs

    // Controls into the record; 1, or 2 when a value was refused (the values
    // taken so far are kept).
    int ReadControls();
    int FillControls();

    void OnModel();
    void OnCompute();
    void OnLoadData();
    void OnSaveData();
    void OnShowSketch();
    void OnShowReport();
    void OnGradeChanged();
    void OnOK();
    void OnCancel();

    QLineEdit *Edit(int id) const;
    QComboBox *Combo(int id) const;
    QCheckBox *Check(int id) const;
    QPushButton *Button(int id) const;

  protected:
    void OnInitDialog() override;
    void reject() override { OnCancel(); }

  private:
    template <class W> W *Add(W *w, int id);
    std::string m_strTitle;
    int m_steam = 0, m_pDelta = 0, m_spacing = 0;
    float m_diagram = 0, m_text = 0, m_mid = 0, m_sup = 0, m_as = 0;
    KvDdx m_ddx;
    std::map<int, QWidget *> m_controls;
    // Its own buttons, for a box's next step while it is open.
    KvItemButtonsScope m_words{KvItemButtons{.compute = "按 刚架计算"}};
    KvItemDialogLoss *m_pLoss; // 返回 and 取消 close through it after the project's lost lock
};

// The layout editor's command line: mode, the work path with every blank
// written as '|', the file base, and where dirId ("<device>:<inode>") is given
// "--workdir-id=<dirId>", the folder the editor may work in, then where lockId is given too
// "--workdir-lock=<lockId>", the project's lock it checks before each save, and
// "--kv-process=<kvPid>", this KV, for which alone it writes; last, for a project only looked
// at, "--look-only": the editor then writes none of its files.
std::vector<std::string> LoadpadArguments(const std::string &workPath, const std::string &fileBase,
                                          const std::string &dirId = std::string(),
                                          const std::string &lockId = std::string(),
                                          long long kvPid = 0, bool lookOnly = false);
// The device and inode of the folder the project holds under G_strWorkPath, as
// "<device>:<inode>"; "" where none is held there.
std::string HeldWorkDirId();
// The same of the project's lock this KV holds there; "" where it holds none.
std::string HeldWorkDirLockId();

// Handler of command 33121 (刚架).
void OnRigidFrame(CMainFrame &frame);
