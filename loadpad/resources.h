// The program's resources as data, by resource number: the string table
// (a command's string is its status-bar prompt, "\n", its tool tip), menus,
// dialog templates, bitmaps (drawn when asked for), accelerators, cursors,
// icons and the initial items of combo boxes.
#pragma once

#include <QImage>
#include <QKeySequence>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace loadpad {

struct StringResource {
    int id;
    const char *text;
};
struct MenuEntry {
    int menu, level;
    const char *text;
    int id;
}; // id -1 popup, 0 separator
struct DialogResource {
    int id;
    const char *caption;
    int width, height, controls;
};
struct BitmapResource {
    int id;
    const char *name;
    int width, height, bits;
};
struct AcceleratorResource {
    QKeyCombination key;
    int id;
};
struct ComboItems {
    int dialog, control;
    std::vector<const char *> items;
};

const std::vector<StringResource> &StringTable();
const std::vector<MenuEntry> &MenuTable();
const std::vector<DialogResource> &DialogTable();
const std::vector<BitmapResource> &BitmapTable();
const std::vector<AcceleratorResource> &AcceleratorTable(); // table 128
const std::vector<ComboItems> &ComboTable();
const std::vector<int> &CursorIds();         // 32 × 32 each
const std::vector<std::string> &IconNames(); // "128" and the document icon

std::string LoadString(int id);   // "" when there is none
std::string StatusPrompt(int id); // the part before "\n"
std::string ToolTip(int id);      // the part after "\n" (or the whole)
const DialogResource *FindDialog(int id);
// The menu's popups (and bar items, as popup-less actions in a popup of their
// own title); QAction::data() holds the command number. Empty for an unknown menu.
std::vector<QMenu *> BuildMenu(int menuId, QWidget *parent);
// The bitmap at its listed size (null image for an unknown one); tool-bar
// strips hold one image a button.
QImage LoadBitmap(int id);
QImage LoadBitmap(const char *name);
// One button image of a tool-bar strip: bitmaps 128 (16 × 15), 788 (20 × 20), 356 (16 × 15).
QImage ToolImage(int bitmapId, int index);

} // namespace loadpad
