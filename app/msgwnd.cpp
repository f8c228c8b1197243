/*
 * Shows program messages in a read-only dock by standing in as the message sink for as long as the
 * window lives. The constructor keeps the sink it replaces in one file-wide slot and the
 * destructor puts it back, so windows must not overlap in lifetime.
 */
#include "app/msgwnd.h"

#include "corekit.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
KvMessageSink g_previous;
}

CKvMessageWnd::CKvMessageWnd(QWidget *parent) : QDockWidget(QStringLiteral("计算信息"), parent) {
    setObjectName(QStringLiteral("MessageWindow"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(m_edit);
    hide();
    g_previous =
        SetMessageSink([this](int code, const std::string &text) { OnMessage(code, text); });
}

CKvMessageWnd::~CKvMessageWnd() {
    SetMessageSink(std::move(g_previous));
}

void CKvMessageWnd::Clear() {
    m_edit->clear();
}

QString CKvMessageWnd::Text() const {
    return m_edit->toPlainText();
}

void CKvMessageWnd::OnMessage(int code, const std::string &text) {
    switch (code) {
    case -1111:
        Clear();
        show();
        return;
    case -8899:
        m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
        m_edit->viewport()->update();
        return;
    case -9999:
        return;
    default:
        break;
    }
    QString t = QString::fromStdString(text);
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    // appendPlainText starts a new line itself, so "a\n" loses its newline above and adds one
    // line, not two. Blank text adds an empty line.
    m_edit->appendPlainText(t.trimmed().isEmpty() ? QString() : t);
    show();
    raise();
}
