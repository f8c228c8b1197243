// The names older solvers wrote in the work directory, which no run writes any more.
#pragma once

inline constexpr const char *kOldSolverNames[] = {
    "SOIL.FB",   "NET_PRE.FB", "INDEX_P.FB",  "NET_DAT.FB", "FREEDOM.FB", "STIFF1.FB",
    "LOAD_V.FB", "LOAD_VB.FB", "DIAG_STF.FB", "DEFOR.FB",   "W_LIANG.FB", "W_BAN.FB",
    "PIN.FB",    "ZHU_PIN.FB", "DEFOR.SEE",   "disp.out",   "pin.out",    "~BakFile.GangJia"};
