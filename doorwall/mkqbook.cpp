// Door-frame wall calculation book and prompt text.
#include "doorwall/mkqjisuan.h"

int CMkqJiSuan::WriteCalcBook(int, CRTF *) { return 1; }
int CMkqJiSuan::WriteResultTable() { return 1; }
int CMkqData::WriteDesignData(CRTF *, int) { return 1; }
