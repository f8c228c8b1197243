// Constant name tables of the main program, shared by the modules (header only,
// no Qt, constant-initialised so that they are ready before any other global).
#pragma once

// Edge conditions of the shells.
inline constexpr const char *G_strBianJie[4] = {"简支", "嵌固", "弹性", ""};
// Design codes of the lining.
inline constexpr const char *G_strLiningCodes[2] = {"水工砼规范SL/T191-96", "砼规范GB50010-2002"};
// Lining section types by type index; 0..14 can be computed.
inline constexpr const char *G_strLiningTypes[17] = {"圆形",
                                                     "拱形",
                                                     "圆拱直墙形(无底板)",
                                                     "圆拱直墙形",
                                                     "圆拱直墙形(底圆角)",
                                                     "圆拱直墙形(底拱)",
                                                     "直墙三心圆拱形",
                                                     "三心圆拱形(地铁)",
                                                     "马蹄形(平底)",
                                                     "马蹄形",
                                                     "马蹄形(开口)",
                                                     "高壁拱",
                                                     "渐变段",
                                                     "矩形",
                                                     "曲墙",
                                                     "矩形开口",
                                                     "其他"};
// The name of lining section type `type`; "" for an index outside the table.
inline constexpr const char *LiningTypeName(int type) {
    constexpr int n = int(sizeof G_strLiningTypes / sizeof *G_strLiningTypes);
    return type >= 0 && type < n ? G_strLiningTypes[type] : "";
}
inline constexpr const char *G_strNoYes[2] = {"否", "是"};
// Lining load situations 0..2.
inline constexpr const char *G_strLoadSituations[3] = {"平时组合", "核爆组合", "常武组合"};
// Support types 0..2 of the open lining sections.
inline constexpr const char *G_strSupportTypes[3] = {"铰支", "固定支座", "弹性支座"};
// Sub-types of the transition-section lining (also the door-frame-wall dialogs).
inline constexpr const char *G_strJianBianTypes[3] = {"标准", "立轴长圆", "横轴长圆"};
// The four sides of a door-frame wall (0..3).
inline constexpr const char *G_strMkqSides[4] = {"左", "右", "上", "下"};
// Directory searched for the optional Kelvin-function tables of the circular shell.
inline constexpr const char *G_strKelvinDir = "e:\\v17\\";
