// Dialog controls of the Qt side: finding a control by its id, putting a
// window in the place of a placeholder control, and the window messages that
// tables, pages and module dialogs send one another.
#pragma once

#include <QWidget>

#include <cstdint>

// The child of `dialog` whose objectName is the control id, optionally after a
// non-digit prefix ("2004", "ctl2004"); null when there is none.
QWidget *KvFindControl(QWidget *dialog, int id);

// Puts `wnd` where the placeholder is: same parent, geometry, size policy,
// minimum size and place in a layout; the placeholder is hidden.
void KvReplacePlaceholder(QWidget *placeholder, QWidget *wnd);

// A window that takes the program's messages (WM_KV_...) implements this.
class CKvMsgTarget {
  public:
    virtual ~CKvMsgTarget() = default;
    virtual std::intptr_t OnKvMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) = 0;
};

// Delivers the message at once; 0 when the target is null or takes no messages.
std::intptr_t KvSendMessage(QObject *target, unsigned msg, std::intptr_t wParam = 0,
                            std::intptr_t lParam = 0);
