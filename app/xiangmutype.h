// Item types of the program variant in force (G_XiangMuType) and the program
// variants themselves. No Qt here.
#pragma once

#include <string>

// One item type: its name (UTF-8; at most 30 bytes in GBK, as the project file
// stores it), its calculation command and a flag (1 in every table).
struct XiangMuType {
    std::string name;
    int cmd = 0;
    int flag = 0;
};

constexpr int kMaxXiangMuType = 30;
extern XiangMuType G_XiangMuType[kMaxXiangMuType];
extern int G_nXiangMuType; // entries in force

// Program variant in force: 0 default, 1 单建式, 2 成层式, 3 坑地道.
extern int G_nVariant;
extern int G_nPrevVariant;         // variant before the last switch
extern int G_bSwitchVariant;       // 1 while a variant switch runs
extern unsigned char G_bFirstOpen; // 1 until the first open-project command

extern const std::string G_strVariantDJ; // "单建式"
extern const std::string G_strVariantCC; // "成层式"
extern const std::string G_strVariantKD; // "坑地道"

// Rewrites all 30 entries with the table of variant v (0..3; another value
// gives the default table); entries past the last are empty.
void SetXiangMuTypes(int v);

// INI file of a variant ("KV.INI", "KV_DJ.INI", "KV_CC.INI", "KV_KD.INI") and
// its name ("" for variant 0).
const char *VariantIniFile(int v);
// The work directory last used with variant v ("CurWorkPath" in section
// "CurWorkSeting" of its INI file), '/'-separated and ending in '/'; "" when none.
// A line saved as UTF-8 by hand that names an existing directory only when
// read as UTF-8 is read so.
std::string ReadCurWorkPath(int v);
// Stores dir as variant v's work directory so that ReadCurWorkPath gives it
// back exactly: a name GBK cannot write (or holding a control character) is
// kept beside its GBK line in an escaped UTF-8 form. False when the file
// cannot be written.
bool WriteCurWorkPath(int v, const std::string &dir);
std::string VariantName(int v);
// " [name]" for variants 1..3, "" for variant 0: the suffix of window titles.
std::string VariantSuffix(int v);

// Position of a type name in the table in force; -1 when it is not there.
int FindXiangMuType(const std::string &name);
