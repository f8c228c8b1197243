// The three kinds of document window of the main frame (MDI children):
//   129 CSplitterFrame  — item-type window: item bar above, drawing | report;
//   137 CSplitterFrame1 — single-calculation window: tool bar above, drawing | report;
//   138 CBbFrame        — report window: the report view alone.
// The drawing view, the report view and the item bar are made by factories
// that the view modules install (KvViewFactories); until they do, each place
// holds an empty placeholder widget.
#pragma once

#include <QMdiSubWindow>

#include <functional>

class QSplitter;
class QVBoxLayout;
class QToolBar;
class CKvChildFrame;
class CSplitterFrame;

struct KvViewFactories {
    std::function<QWidget *(QWidget *parent)> drawingView;   // drawing view (left pane)
    std::function<QWidget *(QWidget *parent)> reportView;    // report view (right pane / alone)
    std::function<QWidget *(CSplitterFrame *frame)> itemBar; // item bar of an item-type window
    // Called when a window has been built, and each time it becomes active.
    std::function<void(CKvChildFrame *frame)> created;
    std::function<void(CKvChildFrame *frame)> activated;
    // A command for the active window's views (zoom, pan, print...); true when handled.
    std::function<bool(CKvChildFrame *frame, int id)> command;
};
KvViewFactories &ViewFactories();

class CKvChildFrame : public QMdiSubWindow {
    Q_OBJECT
  public:
    CKvChildFrame(int kind, QWidget *parent = nullptr);
    static constexpr int kMinWidth = 240, kMinHeight = 160;
    int Kind() const { return m_nKind; }
    QWidget *DrawingView() const { return m_pDrawing; }
    QWidget *ReportView() const { return m_pReport; }
    // Lets the next close request through (mode switches close every window).
    void ForceClose();
    // A command for the window's views: the installed command hook first,
    // then the report view (text editing, printing). True when handled.
    bool OnViewCommand(int id);

  protected:
    // The window's body: `top` (a bar, may be null) over what the caller adds.
    QVBoxLayout *BuildBody(QWidget *top);
    void BuildSplitter(QWidget *top);
    void BuildReportOnly(QWidget *top);
    void closeEvent(QCloseEvent *e) override;
    virtual bool CanClose() const { return true; }
    bool m_bForceClose = false;
    QWidget *m_pDrawing = nullptr;
    QWidget *m_pReport = nullptr;
    QSplitter *m_pSplitter = nullptr;

  private:
    int m_nKind;
};

class CSplitterFrame : public CKvChildFrame {
    Q_OBJECT
  public:
    // typeIndex: position of the window's item type in G_XiangMuType.
    CSplitterFrame(int typeIndex, QWidget *parent = nullptr);
    int TypeIndex() const { return m_nType; }
    QWidget *ItemBar() const { return m_pBar; }

  private:
    int m_nType;
    QWidget *m_pBar = nullptr;
};

class CSplitterFrame1 : public CKvChildFrame {
    Q_OBJECT
  public:
    explicit CSplitterFrame1(QWidget *parent = nullptr);
    QToolBar *ToolBar() const { return m_pBar; }

  protected:
    // Closed only while another document window is open.
    bool CanClose() const override;

  private:
    QToolBar *m_pBar = nullptr;
};

class CBbFrame : public CKvChildFrame {
    Q_OBJECT
  public:
    // The report view under its tool bar: cut, copy, paste, font, open and
    // save the report.
    explicit CBbFrame(QWidget *parent = nullptr);
    QToolBar *ToolBar() const { return m_pBar; }

  protected:
    // The report window's close box does nothing; a mode switch closes it.
    bool CanClose() const override { return false; }

  private:
    QToolBar *m_pBar = nullptr;
};

// A placeholder that marks an empty view place.
QWidget *MakeViewPlaceholder(const char *name, QWidget *parent);
