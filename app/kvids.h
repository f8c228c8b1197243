// Command and resource numbers of the main program. The main frame dispatches
// commands by these numbers; item windows send the calculation command of
// their item type by number.
#pragma once

namespace kvid {
// Window kinds (document templates), in registration order.
constexpr int IDR_ITEMWND = 129;   // item-type window: drawing beside report
constexpr int IDR_SINGLEWND = 137; // single-calculation window
constexpr int IDR_REPORTWND = 138; // report window
constexpr int IDR_MAINFRAME = 136; // main frame, its menu and main tool bar
constexpr int IDR_REPORTBAR = 193;
constexpr int IDR_NEILIBAR = 191; // internal-force calculations
constexpr int IDR_HEZAIBAR = 192; // load calculations

// Framework commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_FORMAT_FONT = 57696;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57670;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_WINDOW_TILE_VERT = 57652;
constexpr int ID_WINDOW_NEXT = 33190; // Ctrl+F6, Ctrl+Tab
constexpr int ID_WINDOW_PREV = 33191; // Ctrl+Shift+F6, Ctrl+Shift+Tab

// Commands of the main frame.
constexpr int ID_OPEN_PROJECT = 32789;
constexpr int ID_SELECT_ITEMS = 32842;
constexpr int ID_PROJECT_MODE = 33110;
constexpr int ID_REPORT_MODE = 32836;
constexpr int ID_SINGLE_MODE = 32837;
constexpr int ID_VARIANT_DJ = 32861;
constexpr int ID_VARIANT_CC = 32862;
constexpr int ID_VARIANT_KD = 32863;
constexpr int ID_SHOW_MSGWND = 32851;

// Drawing view: zoom and pan (ID_CX_FIRST..ID_CX_LAST), then its other commands.
constexpr int ID_SHOW_ZOOMOUT = 32778; // 缩小
constexpr int ID_SHOW_ZOOMIN = 32779;  // 放大
constexpr int ID_SHOW_ALL = 32780;     // 全图
constexpr int ID_SHOW_MOVE = 32781;    // 平移
constexpr int ID_SHOW_RECT = 32782;    // 窗口放大
constexpr int ID_SHOW_AGAIN = 32783;   // 重画
constexpr int ID_SHOW_PRE = 32784;     // 前一屏
constexpr int ID_CX_FIRST = ID_SHOW_ZOOMOUT;
constexpr int ID_CX_LAST = ID_SHOW_PRE;
constexpr int ID_SET_TEXT_RATIO = 32808; // 设置字符高度
constexpr int ID_OPEN_DXF = 32773;       // 读入DXF文件
constexpr int ID_SAVE_DXF = 32799;       // 显示简图存为DXF文件

// Report view.
constexpr int ID_OPEN_REPORT = 32771;    // 读入RTF文件
constexpr int ID_SAVE_REPORT = 32847;    // 保存RTF文件
constexpr int ID_SAVE_REPORT_AS = 32848; // 更名保存RTF文件
constexpr int ID_SAVE_AS_TEXT = 32805;   // 保存文件为文本文件
constexpr int ID_GOTO_LINE = 32804;      // 跳到指定行
constexpr int ID_FILE_PRINT_DIRECT = 57608;

// Both views: clears the drawing or the text.
constexpr int ID_CLEAR = 12792; // 清除

// Item bar of an item-type window.
constexpr int ID_ITEM_COMPUTE = 913; // 当前项目计算
constexpr int ID_ITEM_ADD = 916;     // 增加项目
constexpr int ID_ITEM_DELETE = 920;  // 删除当前项目
constexpr int ID_ITEM_TO_CAD = 925;  // 简图插入AutoCAD
constexpr int ID_ITEM_TO_WORD = 926; // 计算书写入Word

// Project report.
constexpr int ID_BB_MAKE = 32839; // 生成计算书
constexpr int ID_BB_SHOW = 32840; // 查看计算书
constexpr int ID_BB_WORD = 32869; // 用Word打开计算书

// Calculation commands.
constexpr int ID_CALC_FORMULA_LOADS = 33100;
constexpr int ID_CALC_TABLE_LOADS = 33101;
constexpr int ID_CALC_DOORFRAME_LOAD = 33102;
constexpr int ID_CALC_ANTICOLLAPSE_LOAD = 33103;
constexpr int ID_CALC_PARTITION_LOAD = 33104;
constexpr int ID_CALC_EXPOSED_LOAD = 33105;
constexpr int ID_CALC_DAYLIGHT_LOAD = 33106;
constexpr int ID_CALC_ROOF_SLAB = 33111;
constexpr int ID_CALC_OUTER_WALL = 33112;
constexpr int ID_CALC_FLOOR_SLAB = 33113;
constexpr int ID_CALC_EXPOSED_WALL = 33114;
constexpr int ID_CALC_PARTITION_WALL = 33115;
constexpr int ID_CALC_DOORFRAME_WALL = 33116;
constexpr int ID_CALC_WINDOWWELL_WALL = 33117;
constexpr int ID_CALC_CONT_BEAM = 33118;
constexpr int ID_CALC_CROSS_BEAMS = 33119;
constexpr int ID_CALC_FLAT_SLAB = 33120;
constexpr int ID_CALC_RIGID_FRAME = 33121;
constexpr int ID_CALC_BEAM_SECTION = 33122;
constexpr int ID_CALC_COLUMN_SECTION = 33123;
constexpr int ID_REBAR_SELECTION = 33124;
constexpr int ID_CALC_LINING = 33125;
constexpr int ID_CALC_WAVE_ELIM = 33126;
constexpr int ID_CALC_INNER_WALL = 33127;
constexpr int ID_CALC_RECT_SHELL = 32816;
constexpr int ID_CALC_HEX_SHELL = 32817;
constexpr int ID_CALC_CIRC_SHELL = 32818;

// Messages of the calculation modules' windows.
constexpr int IDD_MYPROPSHEET = 143;
} // namespace kvid
