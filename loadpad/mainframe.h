// The second program's main window: MDI frame with three floating-capable
// tool bars, a status bar whose pane clicks go to the active view, full-screen
// mode, the close message of the editor, help and the about box.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include <vector>

class QMdiArea;
class QLabel;

// Tool bar that the editor may float and arrange in columns.
class CFloatBar : public QToolBar {
  public:
    explicit CFloatBar(QWidget *parent = nullptr);
    ~CFloatBar() override;
    unsigned GetColumns() const { return m_nColumns; }
    // Wraps after every n-th button (separators count) and floats the bar at
    // its place, 30·n wide and 28 per row; n = 0 counts as 1.
    void SetColumns(unsigned n);
    bool IsWrapped(int index) const {
        return index >= 0 && index < int(m_wrapped.size()) && m_wrapped[index];
    }
    QSize FloatSize() const { return m_floatSize; }
    // Buttons from a bitmap strip and command numbers (0 = separator).
    bool LoadButtons(int bitmapId, const std::vector<int> &ids);

  private:
    unsigned m_nColumns = 2;
    std::vector<bool> m_wrapped;
    QSize m_floatSize;
};

// Status bar whose pane clicks go to the active view (message 0x0A10, wParam = pane).
class CSpecialStatusBar : public QStatusBar {
  public:
    explicit CSpecialStatusBar(QWidget *parent = nullptr);
    // Panes: 0 takes the rest of the width; the others have the given widths.
    void SetPanes(const std::vector<int> &widths);
    int PaneCount() const { return int(m_panes.size()) + 1; }
    QRect PaneRect(int index) const; // in the bar's coordinates
    QLabel *Pane(int index) const {
        return index >= 1 && index <= int(m_panes.size()) ? m_panes[index - 1] : nullptr;
    }

  protected:
    void mousePressEvent(QMouseEvent *e) override;

  private:
    std::vector<QLabel *> m_panes;
};

class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    CMainFrame();
    ~CMainFrame() override;
    // Bars and status bar; false when a bar cannot be made.
    bool Create();
    QMdiArea *MdiArea() const { return m_mdi; }
    CSpecialStatusBar *StatusBar() { return m_wndStatusBar; }
    CFloatBar *GeneralBar() { return m_wndGeneralBar; }
    CFloatBar *PositionBar() { return m_wndPositionBar; }
    CFloatBar *ScreenBar() { return m_wndScreenBar; }
    void SetEditorStatusPanes(); // three panes: 80 and 120 pixels after the first
    bool IsFullScreen() const { return m_bFullScreen != 0; }
    void OnFullScreen();         // command 477
    QWidget *ActiveView() const; // the active document's view, or null
    bool
    OnCommand(int id); // the frame's commands, then the active view's; false when neither runs it
    static bool IsFrameCommand(int id);
    // The update rule of menu entries and tool-bar buttons: a command is
    // enabled when the frame or the active view can run it now.
    bool CommandEnabled(int id) const;
    void UpdateCommandUI();       // every menu entry and bar button by CommandEnabled
    static bool s_registerFailed; // the validating edit class could not be registered

  protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    void DockBarBeside(QToolBar *bar, QToolBar *other);
    // children of the frame (the frame deletes them)
    CSpecialStatusBar *m_wndStatusBar;
    int m_bFullScreen = 0;
    int m_bReserved = 0;
    CFloatBar *m_wndGeneralBar, *m_wndPositionBar, *m_wndScreenBar;
    QMdiArea *m_mdi = nullptr;
};
