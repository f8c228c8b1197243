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
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTextEdit>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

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

// The room a window manager's title bar and borders take around a box, kept free of the screen's
// available area before the box is shown (its frame is known only then).
constexpr int kFrameRoom = 48;

// A read-only field of plain text that scrolls, selectable and so copied, framed like the box's
// own words where it is not a detail field.
QTextEdit *TextField(const QString &text, bool framed, QWidget *parent) {
    auto *field = new QTextEdit(parent);
    field->setReadOnly(true);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field->setLineWrapMode(QTextEdit::WidgetWidth);
    field->setPlainText(text);
    if (!framed) {
        field->setFrameShape(QFrame::NoFrame);
        field->viewport()->setAutoFillBackground(false);
        field->document()->setDocumentMargin(0);
    }
    return field;
}

// The height a field shows its whole text in at `width`.
int WholeHeight(QTextEdit *field, int width) {
    field->document()->setTextWidth(width - 2 * field->frameWidth());
    return static_cast<int>(field->document()->size().height()) + 2 * field->frameWidth() + 2;
}

// A message box that fits the available area of its screen with its buttons in view. Its text's
// first paragraph (what happened and why: the lines before a blank or an indented one) stays on
// top; where the whole text does not fit, the rest scrolls below it. A detail, shown on request,
// scrolls in a field of its own. Every word can be selected and copied.
class MessageDialog : public QDialog {
  public:
    MessageDialog(const KvQuestion &q, QWidget *parent) : QDialog(parent) {
        setObjectName(QStringLiteral("KvMessageBox"));
        setWindowTitle(Caption(q.caption));
        QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        m_area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        auto *grid = new QGridLayout(this);
        grid->setSizeConstraint(QLayout::SetNoConstraint);
        m_icon = new QLabel(this);
        if (const int icon = IconOf(q.flags); icon >= 0) {
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            m_icon->setPixmap(
                style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, this).pixmap(size));
        }
        m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
        m_head = new QLabel(this);
        m_head->setObjectName(QStringLiteral("KvMessageBoxHead"));
        m_head->setTextFormat(Qt::PlainText);
        m_head->setWordWrap(true);
        m_head->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_head->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        grid->addWidget(m_head, 0, 1);
        m_rest = TextField(QString(), false, this);
        m_rest->setObjectName(QStringLiteral("KvMessageBoxRest"));
        grid->addWidget(m_rest, 1, 1);
        grid->setColumnStretch(1, 1);
        m_buttons = new QDialogButtonBox(this);
        grid->addWidget(m_buttons, 2, 0, 1, 2);
        if (!q.detail.empty()) {
            m_detail = TextField(Q(q.detail), true, this);
            m_detail->setObjectName(QStringLiteral("KvMessageBoxDetail"));
            m_detail->hide();
            grid->addWidget(m_detail, 3, 0, 1, 2);
            grid->setRowStretch(3, 1);
        }
    }

    // Adds a standard button answering `id`; `def`: the one Enter presses.
    void AddButton(QDialogButtonBox::StandardButton which, int id, bool def) {
        QPushButton *b = m_buttons->addButton(which);
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        if (def) {
            b->setDefault(true);
            b->setFocus();
        }
    }
    void AddDetailButton() {
        if (!m_detail)
            return;
        QPushButton *b =
            m_buttons->addButton(QStringLiteral("显示详情…"), QDialogButtonBox::ActionRole);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] {
            const bool show = m_detail->isHidden();
            m_detail->setVisible(show);
            b->setText(show ? QStringLiteral("隐藏详情…") : QStringLiteral("显示详情…"));
            // The detail takes what room the screen leaves, a few lines at least.
            const int line = m_detail->fontMetrics().lineSpacing();
            m_detail->setMinimumHeight(show ? 4 * line : 0);
            const int want = height() + (show ? 12 * line : -m_detail->height());
            resize(width(), std::min(std::max(want, minimumSizeHint().height()), Room().height()));
            KeepInArea();
        });
    }
    // Escape and the close box answer `id`.
    void SetEscapeAnswer(int id) { m_escape = id; }
    void reject() override { done(m_escape); }
    // The text laid out, once every button is in: whole in the head where it fits; else its first
    // paragraph there and the rest scrolling below it (all of it scrolling where even the first
    // paragraph is too tall).
    void Lay(const QString &textIn) {
        QString text = textIn;
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QFontMetrics fm = m_head->fontMetrics();
        int widest = 0;
        for (const QString &l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        const QMargins margins = layout()->contentsMargins();
        const int aside = margins.left() + margins.right() + m_icon->sizeHint().width() +
                          2 * std::max(layout()->spacing(), 6);
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int width = std::clamp(widest + aside + scrollBar, std::min(360, Room().width()),
                                     std::min(Room().width(), 900));
        const int height = Room().height();
        const int line = fm.lineSpacing();
        int head = 1;
        while (head < lines.size() && !lines[head].trimmed().isEmpty() &&
               !lines[head].startsWith(QLatin1Char(' ')) &&
               !lines[head].startsWith(QLatin1Char('\t')))
            ++head;
        const int all = static_cast<int>(lines.size());
        for (const int split : {all, head, 1, 0}) {
            m_head->setText(lines.mid(0, split).join(QLatin1Char('\n')));
            m_head->setVisible(split > 0);
            QStringList rest = lines.mid(split);
            while (!rest.isEmpty() && rest.first().trimmed().isEmpty())
                rest.removeFirst();
            m_rest->setPlainText(rest.join(QLatin1Char('\n')));
            m_rest->setVisible(!rest.isEmpty());
            static_cast<QGridLayout *>(layout())->setRowStretch(1, rest.isEmpty() ? 0 : 1);
            m_rest->setMinimumHeight(rest.isEmpty() ? 0 : 3 * line);
            layout()->activate();
            const int least = layout()->totalHeightForWidth(width);
            // The whole text in view; else the head and the buttons take half the room at most.
            if (split == all ? least > height : split > 0 && least > height / 2)
                continue;
            const int whole =
                rest.isEmpty() ? 0 : WholeHeight(m_rest, width - aside) - m_rest->minimumHeight();
            resize(width, std::min(height, least + std::max(whole, 0)));
            return;
        }
    }

  protected:
    void showEvent(QShowEvent *e) override {
        QDialog::showEvent(e);
        KeepInArea();
    }

  private:
    // The style's icon of a box (QStyle::StandardPixmap), -1 for none.
    static int IconOf(unsigned flags) {
        switch (flags & MB_ICONMASK) {
        case MB_ICONHAND:
            return QStyle::SP_MessageBoxCritical;
        case MB_ICONQUESTION:
            return QStyle::SP_MessageBoxQuestion;
        case MB_ICONEXCLAMATION:
            return QStyle::SP_MessageBoxWarning;
        case MB_ICONINFORMATION:
            return QStyle::SP_MessageBoxInformation;
        default:
            return -1;
        }
    }

    // The most the box may take: the screen's available area less its frame.
    QSize Room() const { return {m_area.width() - kFrameRoom / 2, m_area.height() - kFrameRoom}; }

    // The box's frame moved (and shrunk) into the screen's available area.
    void KeepInArea() {
        QRect frame = frameGeometry();
        const int over = frame.height() - m_area.height();
        if (over > 0) {
            resize(width(), height() - over);
            frame = frameGeometry();
        }
        const int x = std::clamp(frame.x(), m_area.left(),
                                 std::max(m_area.left(), m_area.right() + 1 - frame.width()));
        const int y = std::clamp(frame.y(), m_area.top(),
                                 std::max(m_area.top(), m_area.bottom() + 1 - frame.height()));
        if (x != frame.x() || y != frame.y())
            move(pos() + QPoint(x - frame.x(), y - frame.y()));
    }

    QRect m_area;
    QLabel *m_icon = nullptr, *m_head = nullptr;
    QTextEdit *m_rest = nullptr, *m_detail = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    int m_escape = IDCANCEL;
};

int AskMessageBox(const KvQuestion &q) {
    struct B {
        QDialogButtonBox::StandardButton qt;
        int id;
    };
    std::vector<B> buttons;
    switch (q.flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QDialogButtonBox::Ok, IDOK}, {QDialogButtonBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QDialogButtonBox::Abort, IDABORT},
                   {QDialogButtonBox::Retry, IDRETRY},
                   {QDialogButtonBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QDialogButtonBox::Yes, IDYES},
                   {QDialogButtonBox::No, IDNO},
                   {QDialogButtonBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QDialogButtonBox::Yes, IDYES}, {QDialogButtonBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QDialogButtonBox::Retry, IDRETRY}, {QDialogButtonBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QDialogButtonBox::Ok, IDOK}};
        break;
    }
    MessageDialog box(q, Parent());
    const size_t def = (q.flags & MB_DEFMASK) >> 8;
    for (size_t i = 0; i < buttons.size(); ++i)
        box.AddButton(buttons[i].qt, buttons[i].id, i == (def < buttons.size() ? def : 0));
    box.AddDetailButton();
    // Escape answers like the close box: Cancel, else No for Yes/No, else the only button.
    box.SetEscapeAnswer(KvCancelAnswer(q.flags));
    box.Lay(Q(q.text));
    return box.exec();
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
