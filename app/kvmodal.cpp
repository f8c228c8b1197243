#include "app/kvmodal.h"

#include "winapi.h"

#include <QDialog>

namespace {
KvModalHook &Hook() {
    static KvModalHook hook;
    return hook;
}
} // namespace

KvModalHook SetModalHook(KvModalHook hook) {
    KvModalHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

int KvDoModal(QDialog *dlg) {
    if (!dlg)
        return IDCANCEL;
    if (auto *kv = dynamic_cast<CKvDialog *>(dlg))
        kv->BeginRun();
    if (Hook())
        return Hook()(dlg);
    return dlg->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

KvModalScript::KvModalScript(KvModalHook hook) {
    previous_ = SetModalHook([this, hook = std::move(hook)](QDialog *dlg) {
        titles.push_back(dlg->windowTitle());
        return hook ? hook(dlg) : IDCANCEL;
    });
}

KvModalScript::~KvModalScript() {
    SetModalHook(std::move(previous_));
}
