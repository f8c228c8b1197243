// Test helper: solves the frame model "<name>_StrLdA-1.DAT" of the work
// directory (case 0 = case 1 alone) and leaves "FORCE.FB"; false on failure.
#pragma once

#include "framefem.h"

#include <string>

inline bool KvSolveFrameModel(const std::string &name) {
    CForm_YXY_Dat_Frm former;
    former.m_name = name;
    FB_DATE_Frm date;
    YXY_Frm yxy;
    return former.Prepare_Data() && former.Form_YXY_JS_DAT_File() && date.main_date("YXY_JS.DAT") &&
           yxy.main_yxy();
}
