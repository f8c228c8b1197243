/*
 * Looks up dialog controls by the number ending their object names, swaps placeholders for real
 * windows, and passes messages by direct call.
 */
#include "corekit_qt/controls.h"

#include <QLayout>
#include <QRegularExpression>

QWidget *KvFindControl(QWidget *dialog, int id) {
    if (!dialog)
        return nullptr;
    // No digit may precede the id: 2004 matches "ctl2004" but not "12004".
    const QRegularExpression re(QStringLiteral("^\\D*%1$").arg(id));
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (re.match(w->objectName()).hasMatch())
            return w;
    return nullptr;
}

void KvReplacePlaceholder(QWidget *placeholder, QWidget *wnd) {
    QWidget *parent = placeholder->parentWidget();
    wnd->setParent(parent);
    wnd->setGeometry(placeholder->geometry());
    wnd->setSizePolicy(placeholder->sizePolicy());
    wnd->setMinimumSize(placeholder->minimumSize());
    // replaceWidget hands back the placeholder's layout item, now the caller's to free; the
    // placeholder widget itself survives.
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(placeholder, wnd);
    placeholder->hide();
    wnd->show();
}

std::intptr_t KvSendMessage(QObject *target, unsigned msg, std::intptr_t wParam,
                            std::intptr_t lParam) {
    auto *t = dynamic_cast<CKvMsgTarget *>(target);
    return t ? t->OnKvMessage(msg, wParam, lParam) : 0;
}
