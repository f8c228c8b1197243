// The window of a corekit grid table: CTableCtrl shows a CTableWnd, lets the
// user select and edit its cells and passes the table's messages to its parent
// window (KvSendMessage) and to the tableMessage signal.
//
// Editing: a double click, Enter, F2 or typing opens the cell's editor (a line
// edit, a drop-down of the suggested values, or the choice list); Enter takes
// the text. Text the table refuses is answered with a message box that says
// why (for a number out of range: the range); the editor stays open and the
// field keeps its value. Escape closes the editor without change. A click on a
// check cell flips it; a click on a cell's small button sends WM_KV_CELL_BUTTON.
#pragma once

#include "corekit.h"
#include "corekit_qt/controls.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QStaticText>

class QComboBox;
class QLineEdit;

class CTableCtrl : public QAbstractScrollArea, public CTableView {
    Q_OBJECT
  public:
    explicit CTableCtrl(CTableWnd *table, QWidget *parent = nullptr);
    ~CTableCtrl() override;

    CTableWnd *Table() const { return m_table; }
    int RowHeight() const { return m_rowHeight; }
    int TitleRowHeight() const;
    // Rectangle of a cell in viewport coordinates (row 0: the title row).
    QRect CellRect(int row, int col) const;
    // The cell under a viewport point; false outside the cells.
    bool CellAt(const QPoint &p, int *row, int *col) const;
    QSize sizeHint() const override; // all rows and columns

    // Editing as the user does it.
    bool BeginEdit(int row, int col, const QString &initial = QString()); // false: not editable
    bool CommitEdit(); // the editor's text into the cell; false when refused
    void CancelEdit();
    QWidget *Editor() const { return m_editor; }
    // Opens the editor, puts the text in and takes it: true when accepted.
    bool EnterText(int row, int col, const QString &text);

    // CTableView
    void TableChanged() override;
    void EditAt(int row, int col) override;
    void TableGone() override;

  signals:
    void tableMessage(unsigned msg, qintptr wParam, qintptr lParam);

  protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

  private:
    bool OpenEditor(int row, int col, const QString *text); // null: the cell's own text
    void UpdateScrollBars();
    void PlaceEditor();
    void CloseEditor();
    QString EditorText() const;
    QRect ButtonRect(const QRect &cell) const;
    void MoveCurrent(int dRow, int dCol);
    const QStaticText &StaticText(const std::string &text, const QFont &font); // laid out once

    QHash<QString, QStaticText> m_textCache;

    CTableWnd *m_table = nullptr;
    int m_rowHeight = 20;
    QWidget *m_editor = nullptr;
    QLineEdit *m_line = nullptr;
    QComboBox *m_combo = nullptr;
    int m_editRow = 0, m_editCol = 0;
    bool m_committing = false;
};

// Creates the window of a table over a placeholder control (same parent, place
// and size; the placeholder is hidden) and shows the table as it is (call
// UpdateTable to build it). The mode is the grid's window style number.
CTableCtrl *CreateEasyTable(QWidget *placeholder, CTableWnd &table, int mode = 1);
// Dialog form: the placeholder is the child of `dialog` named by the control id.
// Null when there is no such child.
CTableCtrl *CreateEasyTable(QWidget *dialog, CTableWnd &table, int id, int mode);
