// The real dialogs behind winapi's hooks: message boxes, file and folder
// dialogs, the desktop's default application, and the wait window shown
// while an external program runs.
#include "winapi.h"
#include "winapi/internal.h"

#include "corekit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

QWidget *Parent() {
    return QApplication::activeWindow();
}

QString Caption(const std::string &caption) {
    if (!caption.empty())
        return Q(caption);
    QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

int AskMessageBox(const KvQuestion &q) {
    QMessageBox box(Parent());
    box.setWindowTitle(Caption(q.caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(Q(q.text));
    if (!q.detail.empty()) // a scrolling field of fixed height, shown on request
        box.setDetailedText(Q(q.detail));
    switch (q.flags & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int id;
    };
    std::vector<B> buttons;
    switch (q.flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT},
                   {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B &b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    size_t def = (q.flags & MB_DEFMASK) >> 8;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].qt);
    // Escape answers like the close box: Cancel, else No for Yes/No, else the only button.
    int cancelId = KvCancelAnswer(q.flags);
    for (const B &b : buttons)
        if (b.id == cancelId)
            box.setEscapeButton(b.qt);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const B &b : buttons)
        if (clicked == box.button(b.qt))
            return b.id;
    return cancelId;
}

// MFC filter -> Qt name filters "描述 (*.A *.B)".
QStringList NameFilters(const std::string &filter) {
    QStringList out;
    for (const auto &[desc, patterns] : KvParseFilter(filter)) {
        QString p = Q(patterns);
        p.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << Q(desc) + QStringLiteral(" (") + p + QLatin1Char(')');
    }
    return out;
}

std::string AskFile(const KvQuestion &q) {
    QFileDialog dlg(Parent(), Q(q.text));
    bool open = q.kind == KvQuestion::FileOpen;
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters = NameFilters(q.filter);
    QString name = Q(q.initialName);
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        // A typed pattern lists only its files: put it first as a filter.
        filters.prepend(name + QStringLiteral(" (") + name + QLatin1Char(')'));
        name.clear();
    }
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    if (!q.initialDir.empty())
        dlg.setDirectory(Q(q.initialDir));
    if (!name.isEmpty())
        dlg.selectFile(name);
    if (!q.defExt.empty())
        dlg.setDefaultSuffix(Q(q.defExt));
    if (!open && !(q.flags & OFN_OVERWRITEPROMPT))
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::string();
    return dlg.selectedFiles().first().toStdString();
}

std::string AskFolder(const KvQuestion &q) {
    return QFileDialog::getExistingDirectory(Parent(), Q(q.text), Q(q.initialDir)).toStdString();
}

KvAnswer Respond(const KvQuestion &q) {
    KvAnswer a;
    switch (q.kind) {
    case KvQuestion::MessageBox:
        a.button = AskMessageBox(q);
        break;
    case KvQuestion::FileOpen:
    case KvQuestion::FileSave:
        a.path = AskFile(q);
        break;
    case KvQuestion::Folder:
        a.path = AskFolder(q);
        break;
    }
    if (q.kind != KvQuestion::MessageBox)
        a.button = a.path.empty() ? IDCANCEL : IDOK;
    return a;
}

// Modal busy window: the program stays painted while the external program
// runs. "取消", Esc and the close box ask whether to stop the program; a Yes
// ends the wait as cancelled.
class WaitWindow : public QDialog {
  public:
    WaitWindow(const QString &program, QProcess &process)
        : QDialog(Parent()), m_program(program), m_process(process) {
        setObjectName(QStringLiteral("KvWaitWindow"));
        setWindowTitle(Caption(std::string()));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("正在运行 %1，请稍候……").arg(program), this));
        auto *bar = new QProgressBar(this);
        bar->setRange(0, 0);
        layout->addWidget(bar);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::rejected, this, &WaitWindow::reject);
        layout->addWidget(buttons);
        setModal(true);
    }
    bool Cancelled() const { return m_cancelled; }
    void reject() override { AskToStop(); }

  protected:
    void closeEvent(QCloseEvent *e) override {
        e->ignore();
        AskToStop();
    }

  private:
    void AskToStop() {
        if (m_asking || m_cancelled)
            return;
        m_asking = true;
        const int answer =
            KvMessageBox(QStringLiteral("结束正在运行的 %1？\n该程序中没有保存的内容将丢失。")
                             .arg(m_program)
                             .toStdString(),
                         std::string(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        m_asking = false;
        // A program that ended while the question was open has answered by itself.
        if (answer == IDYES && m_process.state() != QProcess::NotRunning) {
            m_cancelled = true;
            emit finished(QDialog::Rejected);
        }
    }

    QString m_program;
    QProcess &m_process;
    bool m_asking = false;
    bool m_cancelled = false;
};

bool WaitWithWindow(QProcess &p, const std::string &program) {
    if (p.state() == QProcess::NotRunning)
        return false;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&loop, &p] {
        if (p.state() == QProcess::NotRunning)
            loop.quit();
    });
    WaitWindow w(QFileInfo(Q(program)).fileName(), p);
    QObject::connect(&w, &QDialog::finished, &loop, &QEventLoop::quit);
    w.show();
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    return w.Cancelled();
}

// How long the desktop's opener is given to say that it failed. Openers that
// hand the file on (gio, kde-open) end at once with their status; one that
// runs the application itself is still running then, which means it opened.
constexpr int kOpenerVerdictMs = 3000;

// Opens the file with the desktop's default application through "xdg-open"
// and judges by its exit status (3: no tool, 4: no application for the file
// type or the action failed). False when there is no opener or it failed.
bool OpenWithDesktop(const std::string &path) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
    // No parent: an application still open when KV quits is not taken down with it.
    auto *p = new QProcess;
    p->setProgram(opener);
    p->setArguments({Q(path)});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->start();
    if (!p->waitForStarted()) {
        p->deleteLater();
        return false;
    }
    if (!p->waitForFinished(kOpenerVerdictMs))
        return true; // still running: the application has the file; the process object goes when it
                     // ends
    return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

} // namespace

QTranslator *KvInstallQtTranslations() {
    auto *t = new QTranslator(QCoreApplication::instance());
    // "qt" names the catalogue of every Qt module shipped with translations.
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return nullptr;
    }
    QCoreApplication::installTranslator(t);
    return t;
}

void KvStartProgram() {
    G_strExePath = QCoreApplication::applicationDirPath().toStdString() + "/";
    KvInstallQtTranslations();
}

void InstallQtResponders() {
    SetKvResponder(Respond);
    SetShellOpenHook(OpenWithDesktop);
    SetProcessWaiter(WaitWithWindow);
}
