// layoutkit's editor window: the host program sets TheLayoutHost() and calls
// InitLayoutkit(), which registers the editor's document template; opening a
// document gives the editor view of the item named in the host.
#pragma once

#include "layoutkit.h"

#include <QEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QMainWindow;
class QMenu;

// A window message between the host and the editor: 0x0A10 from the host's
// status bar to the active view (wParam = pane index), 0x0B77 to the host's
// frame (close the program).
class LayoutMessageEvent : public QEvent {
  public:
    LayoutMessageEvent(int message, long long wParam = 0, long long lParam = 0)
        : QEvent(TypeId()), message(message), wParam(wParam), lParam(lParam) {}
    static QEvent::Type TypeId();
    int message;
    long long wParam, lParam;
};
constexpr int kMsgStatusPane = 0x0A10;
constexpr int kMsgCloseProgram = 0x0B77;

// What the editor reads of the host program (set once before InitLayoutkit).
struct LayoutHost {
    std::string programDir, itemName, workPath; // item name with the mode's suffix
    int mode = 1;
    QMainWindow *frame = nullptr;
    // Number fields that check each keystroke (input types 2…8 of the host's
    // validating edit); a plain line edit when unset.
    std::function<QLineEdit *(int inputType, QWidget *parent)> makeEdit;
    // The host's menus and strings by resource number (command numbers in QAction::data()).
    std::function<std::vector<QMenu *>(int menuId, QWidget *parent)> loadMenu;
    std::function<std::string(int stringId)> loadString;
    std::function<void(int pane, const std::string &text)> setPaneText; // status panes 1, 2
    // The host's routing of a menu command (its own commands, then the active
    // view's); the editor's menus run their commands through it when set.
    std::function<bool(int id)> runCommand;
    // Why a save may not land in the project now, in words the editor ends with what it did not
    // write; "" where it may. Asked before each save, after the work path's check; unset: nothing
    // more is asked.
    std::function<std::string()> saveRefused;
};
LayoutHost &TheLayoutHost();

// A document template: opens a new document and returns its view (parentless;
// the host puts it into its MDI area).
using LayoutDocTemplate = std::function<QWidget *()>;
std::vector<LayoutDocTemplate> &LayoutDocTemplates();

// Registers the editor's template. Unattended: with KV_LAYOUT_MODEL set, the
// first document writes the five files from that model text and posts the
// close message to the frame (exit code 0), or reports on stderr and ends the
// program with code 2.
void InitLayoutkit();

// Forms of the editor's commands ask through this hook when it is set (tests):
// values holds the fields' texts in order and is changed in place; false = cancel.
using LayoutFormHook =
    std::function<bool(const std::string &title, std::vector<std::string> &values)>;
LayoutFormHook SetLayoutFormHook(LayoutFormHook hook);

// The editor view of one item.
class CLayoutView : public QWidget {
    Q_OBJECT
  public:
    explicit CLayoutView(QWidget *parent = nullptr);
    LayoutModel model;
    LayoutView view;
    int selectedNode = 0, selectedMember = 0;
    bool showLoads = true;
    bool modified = false;
    // The item's model files on disk were not read into the model (the layout
    // file refused, or missing beside a frame file): they are written over
    // only when the model was changed and the user agrees.
    bool keepFiles = false;

    // The five files; false with LastError(). With keepFiles, each existing
    // one is first kept as a .bad copy, and keepFiles ends once written.
    bool Save();
    // Runs a command; false (nothing done) when CanRun(id) is false.
    bool RunCommand(int id);
    static bool Handles(int id); // whether RunCommand knows the command
    // Whether the command works now: its menu entry and tool-bar button are enabled by this.
    bool CanRun(int id) const;
    // A model opened (an empty one for a new model): the undo history starts afresh.
    void OpenModel(LayoutModel m);
    void FitAll();
    void ShowCase(int lc); // the load case shown and edited (1…10)
    QPointF ToScreen(double x, double y) const;
    QPointF ToModel(const QPointF &screen) const;
    // Shows the rectangle (view pixels) as large as the view allows, centred;
    // false for a rectangle without area.
    bool ZoomWindow(const QRectF &rect);
    void PanBy(const QPointF &pixels); // the drawing moves with the mouse
    void SelectAt(const QPointF &p);   // nearest node, else member, within a few pixels
    std::string LastError() const { return m_error; }

  signals:
    void caseShown(int lc);
    void commandsChanged(); // CanRun may answer differently now

  protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void closeEvent(QCloseEvent *) override;
    bool event(QEvent *) override;

  private:
    // What a left-button drag does: pick, move the drawing, or open a zoom window.
    enum class Tool { kPick, kPan, kWindow };
    bool AskMember(bool arc);
    bool AskGrid();
    bool EditMember();
    bool AskLoad(int id);
    bool AskNodeLoad();
    bool AskSupport(int type);
    bool DeleteLoads();
    // Whether to write over the files that keepFiles guards: IDYES, IDNO, or
    // IDCANCEL (stay in the editor) when canCancel.
    int AskOverwrite(bool canCancel);
    // Whether no save can land: the work directory was renamed, moved or
    // replaced (its path shows a move), or the project is only looked at (KV
    // opened it without its lock). m_error then says so and that the model was
    // not saved.
    bool SaveCannotLand();
    void SetTool(Tool t);
    void SetScale(double scale);
    void Status(const std::string &text);
    bool m_fitted = false;
    std::string m_error;
    bool m_cannotLand = false; // what the last SaveCannotLand() found
    LayoutHistory m_history;
    Tool m_tool = Tool::kPick;
    bool m_dragging = false;
    QPointF m_press, m_last; // of the drag, view pixels
};
