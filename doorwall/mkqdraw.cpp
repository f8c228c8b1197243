// Door-frame wall drawings.
#include "doorwall/mkqjisuan.h"

int CMkqData::DrawSketch(CBase_SGT *) { return 0; }
int CMkqJiSuan::DrawResults(int, CBase_SGT *, int) { return 0; }
int CMkqJiSuan::DrawRebar(CBase_SGT *, int, int) { return 0; }
