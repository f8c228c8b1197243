// The door-frame wall's load program (spanload.exe): reads the opening from
// [MKQCC] and answers with the loads the module imports.
#include "companions/spanload/spanload_form.h"

#include "services/toolpath.h"
#include "winapi.h"

int main(int argc, char **argv) {
    return KvCompanionMain(
        argc, argv, "spanload", [](int &status) -> std::unique_ptr<CCompanionDialog> {
            KvDoorOpening door;
            std::string why;
            if (const KvDoorRead read = ReadDoorOpening(door, why); read != KvDoorRead::Ok) {
                KvMessageBox(why, "门框墙荷载", MB_OK | MB_ICONEXCLAMATION);
                if (read == KvDoorRead::Refused)
                    status = kToolRefused;
                return nullptr;
            }
            return std::make_unique<CSpanLoadForm>(door);
        });
}
