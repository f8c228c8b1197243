#include "app/textreport.h"

#include "app/bbview_kv.h"
#include "app/mainframe.h"
#include "corekit.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A report window for a text report when no report view is in use.
CBbView_KV *NewReportWindow(const std::string &path) {
    auto *wnd = new QWidget(G_pMainFrame, Qt::Window);
    wnd->setObjectName(QStringLiteral("TextReportWnd"));
    wnd->setAttribute(Qt::WA_DeleteOnClose);
    wnd->setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName());
    auto *lay = new QVBoxLayout(wnd);
    lay->setContentsMargins(0, 0, 0, 0);
    CBbView_KV *previous = G_pBbView;
    auto *view = new CBbView_KV(wnd);
    G_pBbView = previous; // the calculations' reports do not go here
    lay->addWidget(view);
    wnd->resize(800, 600);
    wnd->show();
    return view;
}
} // namespace

CBbView_KV *KvShowTextReport(const std::string &path) {
    std::string text;
    if (path.empty() || !KvReadTextFile(path, text))
        return nullptr;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    CBbView_KV *view = G_pBbView ? G_pBbView : NewReportWindow(path);
    CBbDoc_KV *doc = view->GetDocument();
    doc->LoadText(text);
    doc->SetPathName(std::string());
    QTextCursor c(view->document());
    c.movePosition(QTextCursor::Start);
    view->setTextCursor(c);
    return view;
}
