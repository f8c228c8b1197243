#include "app/textreport.h"

#include "app/bbview_kv.h"
#include "app/mainframe.h"
#include "corekit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kPathProperty = "kvTextReportPath";

// While a modal window (the formula sheet) is up, the report window belongs to
// it, so that it can be read and scrolled there; when that window goes, the
// report window stays open over the main frame.
class KeepWhenOwnerHides : public QObject {
  public:
    KeepWhenOwnerHides(QWidget *wnd, QWidget *owner) : QObject(wnd), m_wnd(wnd) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::Hide && m_wnd->parentWidget() == watched) {
            watched->removeEventFilter(this);
            const QRect at = m_wnd->geometry();
            const bool shown = m_wnd->isVisible();
            m_wnd->setParent(G_pMainFrame, Qt::Window); // hides it
            if (shown) {
                m_wnd->setGeometry(at);
                m_wnd->show();
            }
        }
        return false;
    }

  private:
    QWidget *m_wnd;
};

// Gives the report window to the modal window up now, if any.
void BelongToModalWindow(QWidget *wnd) {
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner || owner == wnd->parentWidget())
        return;
    const QRect at = wnd->geometry();
    const bool placed = wnd->isVisible();
    wnd->setParent(owner, Qt::Window); // hides it
    if (placed)
        wnd->setGeometry(at);
    new KeepWhenOwnerHides(wnd, owner);
}

CBbView_KV *NewReportWindow(const std::string &path) {
    auto *wnd = new QWidget(G_pMainFrame, Qt::Window);
    wnd->setObjectName(QStringLiteral("TextReportWnd"));
    wnd->setProperty(kPathProperty, QString::fromStdString(path));
    wnd->setAttribute(Qt::WA_DeleteOnClose);
    wnd->setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName());
    auto *lay = new QVBoxLayout(wnd);
    lay->setContentsMargins(0, 0, 0, 0);
    CBbView_KV *previous = G_pBbView;
    auto *view = new CBbView_KV(wnd);
    G_pBbView = previous; // the calculations' reports do not go here
    lay->addWidget(view);
    wnd->resize(800, 600);
    return view;
}

// The report window already showing the file, if any.
CBbView_KV *OpenReportWindow(const std::string &path) {
    const QString p = QString::fromStdString(path);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TextReportWnd") &&
            w->property(kPathProperty).toString() == p)
            if (auto *view = w->findChild<CBbView_KV *>())
                return view;
    return nullptr;
}

} // namespace

CBbView_KV *KvShowTextReport(const std::string &path) {
    std::string text;
    if (path.empty() || !KvReadTextFile(path, text))
        return nullptr;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    CBbView_KV *view = OpenReportWindow(path);
    if (!view)
        view = NewReportWindow(path);
    CBbDoc_KV *doc = view->GetDocument();
    doc->LoadText(text);
    doc->SetPathName(std::string());
    QTextCursor c(view->document());
    c.movePosition(QTextCursor::Start);
    view->setTextCursor(c);
    QWidget *wnd = view->window();
    BelongToModalWindow(wnd);
    wnd->show();
    wnd->raise();
    wnd->activateWindow();
    return view;
}
