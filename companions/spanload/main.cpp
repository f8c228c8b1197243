// The door-frame wall's load program (spanload.exe): reads the opening from
// [MKQCC] and answers with the loads the module imports.
#include "companions/spanload/spanload_form.h"

#include "winapi.h"

int main(int argc, char **argv) {
    return KvCompanionMain(argc, argv, "spanload", []() -> std::unique_ptr<CCompanionDialog> {
        KvDoorOpening door;
        std::string why;
        if (!ReadDoorOpening(door, why)) {
            KvMessageBox(why, "门框墙荷载", MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        return std::make_unique<CSpanLoadForm>(door);
    });
}
