#include "app/textreport.h"

#include "app/bbview_kv.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "folderkit/read_kind.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kPathProperty = "kvTextReportPath";
constexpr QSize kReportSize(800, 600); // the window's client area where the screen has room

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

// Room left around the client area for the window manager's frame before the
// window is shown and its real frame is known: a title bar of two text lines
// above, a border below and at the sides.
constexpr int kSideBorder = 8;
int TitleAllowance(const QWidget *w) {
    return std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                    2 * w->fontMetrics().height()) +
           kSideBorder;
}

// The report window's size (800 × 600 where the available area has room) and
// place: centred in the screen's available area with its frame, so that title
// bar and bottom edge lie on the screen beside the desktop's panels.
void PlaceInAvailableArea(QWidget *wnd) {
    const QScreen *screen = G_pMainFrame ? G_pMainFrame->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        wnd->resize(kReportSize);
        return;
    }
    const QRect avail = screen->availableGeometry();
    const int top = TitleAllowance(wnd);
    const QSize client(std::min(kReportSize.width(), avail.width() - 2 * kSideBorder),
                       std::min(kReportSize.height(), avail.height() - top - kSideBorder));
    wnd->resize(client);
    // move() places the frame's top-left corner
    wnd->move(avail.x() + (avail.width() - client.width() - 2 * kSideBorder) / 2,
              avail.y() + (avail.height() - client.height() - top - kSideBorder) / 2);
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
    PlaceInAvailableArea(wnd);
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
    if (path.empty() || !KvReadTextFile(path, text, KvReadKind::Book))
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
