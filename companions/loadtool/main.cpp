// The lining's load program (loadtool.exe): shows the section from [CQCC] and
// answers with the conventional and nuclear loads in [CQCWHZ] and [CQHWHZ].
#include "companions/loadtool/loadtool_form.h"

#include "winapi.h"

int main(int argc, char **argv) {
    return KvCompanionMain(argc, argv, "loadtool", [](int &) -> std::unique_ptr<CCompanionDialog> {
        std::vector<KvLiningSectionValue> section;
        std::string why, notice;
        if (!ReadLiningSection(section, why, notice)) {
            KvMessageBox(why, "衬砌荷载", MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        auto form = std::make_unique<CLoadToolForm>(section);
        form->SetCallerNotice(notice, true);
        return form;
    });
}
