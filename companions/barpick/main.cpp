// The rebar-selection program (barpick.exe).
#include "companions/barpick/barpick_dlg.h"

// Hands KvCompanionMain a maker that always returns a dialog, leaving the status argument unused.
int main(int argc, char **argv) {
    return KvCompanionMain(argc, argv, "barpick",
                           [](int &) { return std::make_unique<CBarPickDialog>(); });
}
