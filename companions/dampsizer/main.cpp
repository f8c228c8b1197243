// The wave-elimination sizing program (dampsizer.exe).
#include "companions/dampsizer/dampsizer_form.h"

int main(int argc, char **argv) {
    return KvCompanionMain(argc, argv, "dampsizer",
                           [](int &) { return std::make_unique<CDampSizerForm>(); });
}
