// Resource look-up, menus built from the menu table, and the drawn bitmaps.
#include "resources.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <map>

namespace loadpad {

namespace {

// Prompts of the standard file, edit, window and help commands, the indicator
// names and the system-menu prompts.
const std::vector<StringResource> &StandardStrings() {
    // A newline parts the two uses of a text: what stands before it is the status prompt, what
    // follows is the tool tip. An entry without one, such as "Open this document", serves as both.
    static const std::vector<StringResource> t = {
        {57346, "Untitled"},
        {57600, "Create a new document\nNew"},
        {57601, "Open an existing document\nOpen"},
        {57602, "Close the active document\nClose"},
        {57604, "Save the active document with a new name\nSave As"},
        {57605, "Change the page layout\nPage Setup"},
        {57609, "Display full pages\nPrint Preview"},
        {57616, "Open this document"},
        {57617, "Open this document"},
        {57618, "Open this document"},
        {57619, "Open this document"},
        {57632, "Erase the selection\nErase"},
        {57633, "Erase everything\nErase All"},
        {57634, "Copy the selection to the clipboard\nCopy"},
        {57635, "Cut the selection to the clipboard\nCut"},
        {57636, "Find the specified text\nFind"},
        {57637, "Insert the clipboard contents\nPaste"},
        {57640, "Repeat the last action\nRepeat"},
        {57641, "Replace specific text with different text\nReplace"},
        {57642, "Select the entire document\nSelect All"},
        {57648, "Open another window for the active document\nNew Window"},
        {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
        {57650, "Arrange windows as overlapping tiles\nCascade Windows"},
        {57651, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {57652, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {57653, "Split the active window into panes\nSplit"},
        {57669, "Display help for clicked buttons, menus and windows\nHelp"},
        {57670, "List help topics\nHelp Topics"},
        {57680, "Switch to the next window pane\nNext Pane"},
        {57681, "Switch back to the previous window pane\nPrevious Pane"},
        {59136, "EXT"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59140, "OVR"},
        {59141, "REC"},
        {59392, "Show or hide the toolbar\nToggle ToolBar"},
        {61184, "Change the window size"},
        {61185, "Change the window position"},
        {61186, "Reduce the window to an icon"},
        {61187, "Enlarge the window to full size"},
        {61188, "Switch to the next document window"},
        {61189, "Switch to the previous document window"},
        {61190, "Close the active window and ask to save the documents"},
        {61202, "Restore the window to normal size"},
        {61203, "Activate the task list"},
        {61215, "Close print preview mode\nCancel Preview"},
        {61445, "Close print preview mode\nCancel Preview"},
    };
    return t;
}

const std::map<int, const char *> &StringIndex() {
    // Built once, at the first look-up. It keeps pointers to the texts, not copies, so the texts
    // in both tables must stay alive as long as the program runs.
    static const std::map<int, const char *> index = [] {
        std::map<int, const char *> m;
        // The order and the two ways of inserting set the precedence. Assignment lets a later row
        // of StringTable replace an earlier one with the same number; emplace then leaves existing
        // numbers alone, so a standard prompt only fills a gap.
        for (const StringResource &s : StringTable())
            m[s.id] = s.text;
        for (const StringResource &s : StandardStrings())
            m.emplace(s.id, s.text);
        return m;
    }();
    return index;
}

// Tool-bar glyphs, drawn in a box of side s: one per button of the strips.
void DrawGlyph(QPainter &p, int bitmapId, int index, double s) {
    // m is the near margin, e the far edge and c the centre of the box. For s = 20 they are 3, 17
    // and 10, so the shapes scale with the box.
    const double m = s * 0.15, e = s - m, c = s / 2;
    QPainterPath path;
    // All five glyphs share the cross; index 0 is the cross alone and the others add one mark to
    // it. An index past 4 also gives the bare cross.
    if (bitmapId == 788) { // positioning: absolute, relative, step, snap object, snap on/off
        p.drawLine(QPointF(m, c), QPointF(e, c));
        p.drawLine(QPointF(c, m), QPointF(c, e));
        if (index == 1)
            p.drawEllipse(QPointF(c, c), s / 4, s / 4);
        if (index == 2)
            p.drawRect(QRectF(m, m, s / 3, s / 3));
        if (index == 3)
            p.drawRect(QRectF(c - s / 6, c - s / 6, s / 3, s / 3));
        if (index == 4)
            p.drawEllipse(QPointF(c, c), s / 6, s / 6);
        return;
    }
    // This strip has one picture, so the index is not looked at.
    if (bitmapId == 356) { // full screen: a frame with corner marks
        p.drawRect(QRectF(m, m, e - m, e - m));
        p.drawLine(QPointF(m, m), QPointF(c, c));
        return;
    }
    // Any bitmap number other than the two above ends here. A case either draws at once or
    // collects lines in path, which is stroked after the switch; a path left empty draws nothing
    // there.
    switch (index) {
    case 0:
        path.moveTo(e, c), path.lineTo(m, c), path.moveTo(m + s / 4, c - s / 4), path.lineTo(m, c),
            path.lineTo(m + s / 4, c + s / 4);
        break; // return
    case 1:
        p.drawRect(QRectF(m, m, e - m, e - m)), p.drawRect(QRectF(c - s / 6, m, s / 3, s / 4));
        break; // save
    case 2:
        p.drawRect(QRectF(m, c - s / 6, e - m, s / 3)),
            p.drawRect(QRectF(c - s / 5, m, 2 * s / 5, s / 4));
        break;
    case 3:
        p.drawEllipse(QPointF(c, c), s / 3, s / 3),
            p.drawLine(QPointF(c, c - s / 8), QPointF(c, c + s / 5));
        break;
    case 4:
        p.drawEllipse(QPointF(c, c), s / 3, s / 3),
            p.drawLine(QPointF(c - s / 6, c), QPointF(c + s / 6, c)),
            p.drawLine(QPointF(c, c - s / 6), QPointF(c, c + s / 6));
        break; // zoom in
    case 5:
        p.drawEllipse(QPointF(c, c), s / 3, s / 3),
            p.drawLine(QPointF(c - s / 6, c), QPointF(c + s / 6, c));
        break;
    case 6:
        path.moveTo(m, c), path.lineTo(e, c), path.moveTo(c, m), path.lineTo(c, e);
        break; // pan
    case 7:
        p.drawRect(QRectF(m, m, e - m, e - m)),
            p.drawRect(QRectF(c - s / 6, c - s / 6, s / 3, s / 3));
        break;
    case 8:
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 60 and sweeping 300 degrees leaves a gap of 60 at the upper right.
        p.drawArc(QRectF(m, m, e - m, e - m), 60 * 16, 300 * 16);
        break; // redraw
    case 9:
        p.drawRect(QRectF(m, m, s / 2, s / 2)), p.drawLine(QPointF(c, c), QPointF(e, e));
        break;
    case 10:
        path.moveTo(e, m), path.lineTo(m, c), path.lineTo(e, e);
        break; // previous view
    case 11:
        path.moveTo(m, m), path.lineTo(e, c), path.lineTo(m, e);
        break; // next view
    case 12:
        // The upper half of an ellipse with a tick at its left end; the next case mirrors the tick
        // to the right end. In the general bar these two belong to 57643 and 57644, the commands
        // of Ctrl+Z and Ctrl+Y.
        p.drawArc(QRectF(m, c - s / 4, e - m, s / 2), 0, 180 * 16), path.moveTo(m, c),
            path.lineTo(m + s / 6, c + s / 6);
        break;
    case 13:
        p.drawArc(QRectF(m, c - s / 4, e - m, s / 2), 0, 180 * 16), path.moveTo(e, c),
            path.lineTo(e - s / 6, c + s / 6);
        break;
    case 14:
        path.moveTo(m, e), path.lineTo(e, m);
        break; // one member
    case 15: {
        // The dashed pen stays set on the painter afterwards. That is harmless because ToolImage
        // makes a new painter for each glyph; a caller drawing several with one painter would have
        // to restore the pen.
        QPen pen = p.pen();
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawRect(QRectF(m, m, e - m, e - m));
    } break;
    default:
        // Index 16, the last button of the general bar, and any higher one get this closed
        // outline, so a button added without a case of its own still shows a picture.
        path.moveTo(m, c), path.lineTo(c, m), path.lineTo(e, c), path.lineTo(c + s / 8, e),
            path.closeSubpath();
        break;
    }
    p.drawPath(path);
}

} // namespace

const std::vector<AcceleratorResource> &AcceleratorTable() {
    // A command may have several keys, as 57634 has Ctrl+C and Ctrl+Insert, but a key may stand
    // here only once. The frame makes one action per row, and Qt triggers neither of two actions
    // that share a shortcut in the same window.
    static const std::vector<AcceleratorResource> t = {
        {Qt::CTRL | Qt::Key_C, 57634},
        {Qt::CTRL | Qt::Key_N, 57600},
        {Qt::CTRL | Qt::Key_O, 57601},
        {Qt::CTRL | Qt::Key_P, 57607},
        {Qt::CTRL | Qt::Key_S, 57603},
        {Qt::CTRL | Qt::Key_V, 57637},
        {Qt::ALT | Qt::Key_Backspace, 57643},
        {Qt::SHIFT | Qt::Key_Delete, 57635},
        {Qt::Key_F1, 57670},
        {Qt::SHIFT | Qt::Key_F1, 57669},
        {Qt::Key_F6, 57680},
        {Qt::SHIFT | Qt::Key_F6, 57681},
        {Qt::CTRL | Qt::Key_Insert, 57634},
        {Qt::SHIFT | Qt::Key_Insert, 57637},
        {Qt::CTRL | Qt::Key_X, 57635},
        {Qt::CTRL | Qt::Key_Z, 57643},
        {Qt::CTRL | Qt::Key_Y, 57644},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 57644},
    };
    return t;
}

const std::vector<ComboItems> &ComboTable() {
    // Declared ahead of the table because the table copies it while being initialised.
    static const std::vector<const char *> grades = {"15", "20", "25", "30", "35",
                                                     "40", "45", "50", "55", "60"};
    // The second number alone does not identify a list: 1087 stands under both 210 and 213 with
    // different items, so a look-up has to match the first two numbers.
    static const std::vector<ComboItems> t = {
        {210, 1085, {"7.5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}},
        {210, 1086, {"7.5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}},
        {210, 1087, {"7.5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}},
        {210, 1088, {"7.5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}},
        {210, 1107, {"0.9", "1.0", "1.1"}},
        {210, 1108, {"0", "1", "2", "3", "4"}},
        {210, 1109, {"0", "1", "2", "3", "4"}},
        {213, 1087, {"1", "2", "5", "10", "20", "30", "45", "60"}},
        {356, 2505, grades},
        {358, 2515, grades},
        {912, 33239, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    return t;
}

const std::vector<int> &CursorIds() {
    static const std::vector<int> t = {146, 243, 244, 245, 267, 269};
    return t;
}

const std::vector<std::string> &IconNames() {
    // Numbered and named icons share one list, so the number is kept as text.
    static const std::vector<std::string> t = {"128", "IDR_KV_GJTYPE"};
    return t;
}

// An unknown number gives an empty string, not an error, so a missing text shows up only as a
// blank title, prompt or tip.
std::string LoadString(int id) {
    const auto &m = StringIndex();
    const auto it = m.find(id);
    return it == m.end() ? std::string() : it->second;
}

std::string StatusPrompt(int id) {
    const std::string s = LoadString(id);
    // Without a newline find returns npos, and substr then takes the whole text. For 57634 the
    // result is "Copy the selection to the clipboard".
    return s.substr(0, s.find('\n'));
}

std::string ToolTip(int id) {
    const std::string s = LoadString(id);
    const size_t n = s.find('\n');
    // The part after the first newline, "Copy" for 57634; a text without one is used whole, so the
    // button still gets a tip.
    return n == std::string::npos ? s : s.substr(n + 1);
}

// The result points into the dialog table, so the caller must not delete it, and must be ready for
// null when no row has the number. Of several rows with one number the first wins.
const DialogResource *FindDialog(int id) {
    for (const DialogResource &d : DialogTable())
        if (d.id == id)
            return &d;
    return nullptr;
}

// Turns a flat table into nested menus in one pass. Popup and sub remember the menu being filled,
// so a row has to follow the row it belongs under: level 0 opens a popup, level 1 fills it, level
// 2 fills the submenu opened last. A row with nothing open above it is dropped. The parent owns
// the popups, but the caller still has to put them on a menu bar.
std::vector<QMenu *> BuildMenu(int menuId, QWidget *parent) {
    std::vector<QMenu *> menus;
    QMenu *popup = nullptr, *sub = nullptr;
    // Number 0 makes a separator, which gets no data. For the rest the number is stored in the
    // action, where the frame reads it to connect and enable the entry.
    auto action = [](QMenu *into, const MenuEntry &e) {
        if (e.id == 0)
            return into->addSeparator();
        QAction *a = into->addAction(QString::fromUtf8(e.text));
        a->setData(e.id);
        a->setStatusTip(QString::fromStdString(StatusPrompt(e.id)));
        return a;
    };
    for (const MenuEntry &e : MenuTable()) {
        if (e.menu != menuId)
            continue;
        if (e.level == 0) {
            popup = new QMenu(QString::fromUtf8(e.text), parent);
            sub = nullptr;
            menus.push_back(popup);
            // A top-level row with a command number of its own still becomes a popup, holding that
            // command as its first entry.
            if (e.id > 0)
                action(popup, e); // a bar item: its one command
        } else if (e.level == 1 && popup) {
            // The number -1 marks a row that opens a submenu. Any other level 1 row sets sub back
            // to null, so level 2 rows after it cannot slip into an earlier submenu.
            sub = e.id == -1 ? popup->addMenu(QString::fromUtf8(e.text)) : nullptr;
            if (e.id != -1)
                action(popup, e);
        } else if (e.level == 2 && sub) {
            action(sub, e);
        }
    }
    return menus;
}

// A null image means the number is not in the table; CFloatBar::LoadButtons takes its failure from
// that. A known number gives an image of the size in its row, with drawn contents.
QImage LoadBitmap(int id) {
    for (const BitmapResource &b : BitmapTable()) {
        if (b.id != id)
            continue;
        QImage img(b.width, b.height, QImage::Format_RGB32);
        img.fill(QColor(192, 192, 192));
        QPainter p(&img);
        p.setPen(Qt::black);
        // The width of one button's slot, which must agree with the width ToolImage uses for the
        // same strip, or the pictures would overlap or leave gaps.
        const int side = id == 788 ? 20 : 16;
        if (id == 128 || id == 788 || id == 356) {
            // The table's width decides how many pictures are drawn: a strip 100 wide with slots
            // of 20 gets indexes 0 to 4. A last slot that fits only in part is drawn and cut off
            // at the edge.
            for (int i = 0; i * side < b.width; ++i)
                p.drawImage(i * side, 0, ToolImage(id, i));
        } else {
            // Bitmaps that are not button strips get a frame with a diagonal. A one-pixel outline
            // reaches one pixel past the given size, hence the - 1 to keep the right and bottom
            // edges inside.
            p.drawRect(0, 0, b.width - 1, b.height - 1);
            p.drawLine(0, 0, b.width - 1, b.height - 1);
        }
        return img;
    }
    return {};
}

QImage LoadBitmap(const char *name) {
    // Only rows numbered 0 are compared by name, so a numbered bitmap is not found this way. Such
    // rows, and the caller, must supply a real string, because strcmp may not be given null.
    for (const BitmapResource &b : BitmapTable())
        if (b.id == 0 && std::strcmp(b.name, name) == 0) {
            QImage img(b.width, b.height, QImage::Format_RGB32);
            img.fill(QColor(192, 192, 192));
            QPainter p(&img);
            // An arrow to the right, whatever the name. In a bitmap of 32 by 32 the shaft runs
            // from (4, 16) to (28, 16) and the head goes back to (23, 11) and (23, 21); only the
            // shaft's length follows the size.
            p.drawLine(4, b.height / 2, b.width - 4, b.height / 2);
            p.drawLine(b.width - 4, b.height / 2, b.width - 9, b.height / 2 - 5);
            p.drawLine(b.width - 4, b.height / 2, b.width - 9, b.height / 2 + 5);
            return img;
        }
    return {};
}

QImage ToolImage(int bitmapId, int index) {
    // Buttons of strip 788 are 20 by 20, the others 16 by 15. The glyph's box is a square of the
    // smaller side, so it is 15 for the latter and fits the height.
    const int w = bitmapId == 788 ? 20 : 16, h = bitmapId == 788 ? 20 : 15;
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before drawing. Clear pixels
    // let the tool bar, or the grey that LoadBitmap fills in, show around the glyph.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    DrawGlyph(p, bitmapId, index, std::min(w, h));
    return img;
}

} // namespace loadpad
