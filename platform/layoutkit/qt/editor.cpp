// The layout editor: document template, view, drawing, commands and forms.
#include "layoutkit_qt.h"

#include "corekit.h"
#include "folderkit/run_files.h"
#include "folderkit/workdir_id.h"
#include "winapi.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPickPixels = 6;  // a click this near a node or member picks it
// An arc is handled as 24 chords wherever MemberPoints is used: drawing, picking, fitting the view
// and placing loads and labels. Changing the number changes them together.
constexpr int kArcSegments = 24;   // chords drawn for an arc
constexpr double kMargin = 0.1;    // of the view kept free around the model
constexpr double kZoomStep = 1.25; // zoom in multiplies the scale by this, zoom out divides
// These limits are applied in SetScale, so they bound the zoom commands, the wheel and the zoom
// window. FitAll sets the scale directly and is not clamped.
constexpr double kMinScale = 1e-3, kMaxScale = 1e6; // pixels per m
constexpr double kMinWindow = 3; // pixels; a smaller zoom window is a slip of the mouse

// The hook lives in a function-local static, so it is built on first use whatever the order in
// which other static objects start. The returned reference lets SetLayoutFormHook replace it; an
// empty hook means the real dialog is shown.
LayoutFormHook &FormHook() {
    static LayoutFormHook hook;
    return hook;
}

// Command numbers of the host's menus that the editor handles.
enum Cmd {
    kCmdSave = 57603,
    kCmdReturn = 33126,
    kCmdLine = 32818,
    kCmdArc = 32867,
    kCmdMemberEdit = 32843,
    kCmdMemberProps = 32858,
    kCmdMemberDelete = 32848,
    kCmdNodeDelete = 36023,
    kCmdUniform = 458,
    kCmdTrapezoid = 487,
    kCmdPartial = 489,
    kCmdPoint = 456,
    kCmdMoment = 457,
    kCmdNodeForce = 481,
    kCmdLoadDelete = 36024,
    kCmdElastic = 459,
    kCmdRoller = 460,
    kCmdFixed = 485,
    kCmdHinged = 486,
    kCmdSupportDelete = 36020,
    kCmdNodeNumbers = 33203,
    kCmdMemberNumbers = 33205,
    kCmdShowLoads = 463,
    kCmdFitAll = 57612,
    kCmdRedraw = 57613,
    kCmdZoomIn = 57608,
    kCmdZoomOut = 57610,
    kCmdGrid = 32816,
    kCmdPan = 57611,
    kCmdZoomWindow = 57614,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
};
// Used as the object name of the toolbar, in the same way that the host's bars are found by number
// as their object name.
constexpr int kCaseSelector = 912; // the load-case selector's panel
constexpr int kEditorMenu = 410;

// One row of a form. The value is text in both directions: AskForm shows it first and writes the
// user's entry back into it. For a choice it is the decimal index, so "2" means the third option.
struct Field {
    std::string label;
    int inputType = 5; // the host's validating edit types; 0: a choice
    std::string value;
    std::vector<std::string> options; // choice texts; value is the index
};

// Asks the fields' values; false on cancel.
bool AskForm(QWidget *parent, const std::string &title, std::vector<Field> &fields) {
    std::vector<std::string> values;
    for (const Field &f : fields)
        values.push_back(f.value);
    // An installed hook answers in place of the dialog. It works on a copy of the values, so a
    // refusal, or a list returned with a different length, leaves the fields untouched and counts
    // as a cancel.
    if (FormHook()) {
        if (!FormHook()(title, values) || values.size() != fields.size())
            return false;
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i].value = values[i];
        return true;
    }
    // The dialog sits on the stack and is the parent of the editors made here, so they are freed
    // when the function returns. Their texts must be read before that.
    QDialog dlg(parent);
    dlg.setWindowTitle(QString::fromStdString(title));
    auto *form = new QFormLayout(&dlg);
    std::vector<QWidget *> editors;
    for (const Field &f : fields) {
        QWidget *w = nullptr;
        if (f.inputType == 0) {
            auto *c = new QComboBox(&dlg);
            for (const std::string &o : f.options)
                c->addItem(QString::fromStdString(o));
            c->setCurrentIndex(std::atoi(f.value.c_str()));
            w = c;
        } else {
            // The host may supply its own validating edit for the input type. Without it a plain
            // line edit takes any text, which is why callers still check numbers with ParseAll.
            const LayoutHost &h = TheLayoutHost();
            QLineEdit *e = h.makeEdit ? h.makeEdit(f.inputType, &dlg) : new QLineEdit(&dlg);
            e->setText(QString::fromStdString(f.value));
            w = e;
        }
        form->addRow(QString::fromStdString(f.label), w);
        editors.push_back(w);
    }
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The widget's real type tells a choice from a text field. Only combo boxes and line edits
        // are put into the list, so the static cast in the other branch holds.
        if (auto *c = qobject_cast<QComboBox *>(editors[i]))
            fields[i].value = std::to_string(c->currentIndex());
        else
            fields[i].value = static_cast<QLineEdit *>(editors[i])->text().toStdString();
    }
    return true;
}

bool Number(const std::string &s, double *v) {
    const char *b = s.data(), *e = s.data() + s.size();
    while (b < e && *b == ' ')
        ++b;
    while (e > b && e[-1] == ' ')
        --e;
    if (b < e && *b == '+')
        ++b;
    auto r = std::from_chars(b, e, *v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(*v);
}

// to_chars gives the shortest text that reads back as the same double, so a form accepted without
// changes does not alter the stored value. Such a text has at most 24 characters, so the buffer
// cannot run out.
std::string Text(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void Tell(const std::string &text) {
    KvMessageBox(text, "结构荷载布置", MB_OK | MB_ICONWARNING);
}

// Points along a member from start to end (chords on an arc).
std::vector<QPointF> MemberPoints(const LayoutModel &m, const LayoutMember &b) {
    // A member whose start or end node is not found gives an empty list. Callers must expect that:
    // drawing, fitting and picking then simply find nothing to go through.
    const LayoutNode *s = m.FindNode(b.start), *e = m.FindNode(b.end);
    if (!s || !e)
        return {};
    if (!b.arc)
        return {{s->x, s->y}, {e->x, e->y}};
    // The radius is taken from the start node alone; the end node contributes only its direction
    // from the centre. If the two distances differ, the drawn arc ends on the start's radius and
    // not exactly at the end node.
    const double r = std::hypot(s->x - b.xc, s->y - b.yc),
                 a0 = std::atan2(s->y - b.yc, s->x - b.xc);
    // Arcs run counter-clockwise from start to end, so a negative difference gets a full turn
    // added. From 0 to 90 degrees the sweep is 90; from 90 to 0 degrees it is -90 + 360 = 270, the
    // long way round. Swapping start and end therefore draws the other part of the circle.
    double sweep = std::atan2(e->y - b.yc, e->x - b.xc) - a0;
    if (sweep < 0)
        sweep += 2 * kPi;
    std::vector<QPointF> p;
    // Both ends are included, which gives one point more than there are chords.
    for (int i = 0; i <= kArcSegments; ++i) {
        const double a = a0 + sweep * i / kArcSegments;
        p.push_back({b.xc + r * std::cos(a), b.yc + r * std::sin(a)});
    }
    return p;
}

// Point and right-hand normal at arc length t along the member (model units).
void MemberPointAt(const std::vector<QPointF> &pts, double t, QPointF *p, QPointF *n) {
    // Walks the segments, taking each length off t until the rest falls within one. For points
    // (0,0), (3,0), (3,4) and t = 5, the first segment leaves 2, half of the second, so the point
    // is (3,2) and the normal (1,0), to the right of the upward direction. A t beyond the end
    // stops at the last point and a negative t at the first. A segment of zero length gets the
    // normal (0,-1), the one of a member running along +x.
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF d = pts[i] - pts[i - 1];
        const double len = std::hypot(d.x(), d.y());
        if (t <= len || i + 1 == pts.size()) {
            const double f = len > 0 ? std::clamp(t / len, 0.0, 1.0) : 0;
            *p = pts[i - 1] + d * f;
            *n = len > 0 ? QPointF(d.y() / len, -d.x() / len) : QPointF(0, -1);
            return;
        }
        t -= len;
    }
    *p = pts.empty() ? QPointF() : pts.front();
    *n = QPointF(0, -1);
}

} // namespace

// The event number is registered once, on the first call, and kept. Posting and receiving code
// must both come here for it, since another registration would return a different number.
QEvent::Type LayoutMessageEvent::TypeId() {
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

// The one host record shared by the whole editor, returned by reference so that it can be filled
// in. Its callbacks are tested for being set before they are called, so each may stay empty.
LayoutHost &TheLayoutHost() {
    static LayoutHost host;
    return host;
}

std::vector<LayoutDocTemplate> &LayoutDocTemplates() {
    static std::vector<LayoutDocTemplate> templates;
    return templates;
}

// The previous hook is handed back so that a caller can put it in place again afterwards.
LayoutFormHook SetLayoutFormHook(LayoutFormHook hook) {
    LayoutFormHook old = FormHook();
    FormHook() = std::move(hook);
    return old;
}

// ---------------------------------------------------------------- the template

namespace {

// A menu entry runs its command through the host (whose own commands come
// first), or on the view when the host does not route commands.
void Route(QAction *a, CLayoutView *view, int id) {
    // The view is the context object of the connection, so the connection goes when the view is
    // destroyed and the captured pointer is not used after that. The host is looked up at each
    // trigger, so a runCommand set later is still honoured.
    QObject::connect(a, &QAction::triggered, view, [view, id] {
        const LayoutHost &h = TheLayoutHost();
        if (h.runCommand)
            h.runCommand(id);
        else
            view->RunCommand(id);
    });
}

// Builds the frame's menus and the load-case selector around one view. Without a frame or a menu
// loader it does nothing, and the view then works through RunCommand alone.
void AttachMenus(CLayoutView *view) {
    const LayoutHost &h = TheLayoutHost();
    if (!h.frame || !h.loadMenu)
        return;
    QMenuBar *bar = h.frame->menuBar();
    bar->clear();
    for (QMenu *menu : h.loadMenu(kEditorMenu, bar)) {
        // The action's data holds its command number. Separators and submenu entries without a
        // number read as 0 and are not connected.
        for (QAction *a : menu->findChildren<QAction *>())
            if (const int id = a->data().toInt(); id > 0)
                Route(a, view, id);
        // commands of the editor that the menu lacks join the popup they belong to
        const struct {
            const char *popup, *text;
            int id;
        } extras[] = {{"荷载", "构件集中弯距", kCmdMoment}, {"边界条件", "铰支承", kCmdHinged}};
        for (const auto &x : extras) {
            if (menu->title() != QString::fromUtf8(x.popup))
                continue;
            // Adding is skipped when the popup already has the command, so a menu resource that
            // does contain it does not end up with two entries.
            bool there = false;
            for (QAction *a : menu->actions())
                there = there || a->data().toInt() == x.id;
            if (there)
                continue;
            QAction *a = new QAction(QString::fromUtf8(x.text), menu);
            // When the entry before the last is a separator, as in "…, separator, delete", the new
            // action goes before that separator. Otherwise the position is null, and insertAction
            // then appends at the end.
            const QList<QAction *> acts = menu->actions();
            // before the separator that leads to the delete command
            QAction *before = acts.size() >= 2 && acts[acts.size() - 2]->isSeparator()
                                  ? acts[acts.size() - 2]
                                  : nullptr;
            menu->insertAction(before, a);
            // The loop that connected the loaded entries ran before this action existed, so it
            // gets its number and its connection here.
            a->setData(x.id);
            // Only the part of the host's string before the first line break goes to the status
            // bar.
            if (h.loadString)
                a->setStatusTip(QString::fromStdString(h.loadString(x.id)).section('\n', 0, 0));
            Route(a, view, x.id);
        }
        bar->addMenu(menu);
    }
    // the editor's bars: the host's general and screen bars, and the load-case selector
    for (QToolBar *t : h.frame->findChildren<QToolBar *>())
        if (t->objectName() == "479" || t->objectName() == "478")
            t->show();
    auto *cases = new QToolBar(QStringLiteral("当前荷载工况号"), h.frame);
    cases->setObjectName(QString::number(kCaseSelector));
    cases->addWidget(new QLabel(QStringLiteral("当前荷载工况号:"), cases));
    auto *combo = new QComboBox(cases);
    // Items start at index 0 and cases at 1, so item i stands for case i + 1. The two connections
    // below convert in opposite directions.
    for (int i = 1; i <= kLayoutCases; ++i)
        combo->addItem(QString::number(i));
    cases->addWidget(combo);
    h.frame->addToolBar(Qt::TopToolBarArea, cases);
    // Connected after the items are added, because adding the first one already changes the
    // current index and would call ShowCase too early.
    QObject::connect(combo, &QComboBox::currentIndexChanged, view,
                     [view](int i) { view->ShowCase(i + 1); });
    QObject::connect(view, &CLayoutView::caseShown, combo, [combo](int lc) {
        // Without blocking, setting the index would emit currentIndexChanged and call ShowCase
        // again from within the signal that ShowCase sent.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(lc - 1);
    });
    // The toolbar belongs to the frame, which can outlive the view, so it has to be removed when
    // the view goes. Otherwise a stale selector would stay in the frame.
    QObject::connect(view, &QObject::destroyed, cases, &QObject::deleteLater);
    // Runs after the connections are made, so that the selector and the status pane take over the
    // view's current case.
    view->ShowCase(view->view.lc);
    if (h.setPaneText)
        h.setPaneText(2, "显示荷载");
}

// Whether every one of the item's five model files is on disk.
bool AllLayoutFilesThere(const std::string &itemName) {
    // The first missing file settles the answer. RunCommand uses this to decide whether leaving
    // with an unchanged model still has to write files.
    for (const std::string &n : LayoutFileNames(itemName))
        if (!if_file_exist(KvWorkFilePath(n.c_str()).c_str()))
            return false;
    return true;
}

// Unattended run: the five files from the model text named in the environment.
void RunUnattended(CLayoutView *view, const char *path) {
    std::string error;
    LayoutModel model;
    // Reading and saving share one flag and one error text: a model that cannot be read is never
    // opened or saved, and either failure ends in the same way below.
    bool ok = ReadLayoutFile(path, model, &error);
    if (ok) {
        view->OpenModel(std::move(model));
        ok = view->Save();
        error = view->LastError();
    }
    QMainWindow *frame = TheLayoutHost().frame;
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // The exit is queued for the event loop, because QCoreApplication::exit has no effect
        // before the loop runs. Code 2 tells the calling process that no model was saved.
        QTimer::singleShot(0, [] { QCoreApplication::exit(2); });
        return;
    }
    // Closing must not stop at a question in an unattended run. With a frame the program ends
    // through the frame's close message, without one by leaving the event loop.
    view->modified = false;
    if (frame)
        QCoreApplication::postEvent(frame, new LayoutMessageEvent(kMsgCloseProgram));
    else
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

} // namespace

void InitLayoutkit() {
    // Only registers a factory. Its body runs when the host creates the view, so the host's item
    // name and callbacks must be set by then, not yet when InitLayoutkit is called.
    LayoutDocTemplates().push_back([]() -> QWidget * {
        auto *view = new CLayoutView;
        const LayoutHost &h = TheLayoutHost();
        view->setWindowTitle(QString::fromStdString(h.itemName));
        std::string error;
        // An empty variable counts as not set. In an unattended run the view is returned without
        // menus and without the messages below.
        if (const char *path = std::getenv(kLayoutModelEnv); path && *path) {
            RunUnattended(view, path);
            return view;
        }
        // A layout file that is refused, or missing beside a frame file, leaves
        // the files on disk as they are until a changed model is saved.
        LayoutModel model;
        const std::string frameName = LayoutFileNames(h.itemName)[0];
        const bool frameThere = if_file_exist(KvWorkFilePath(frameName.c_str()).c_str());
        std::string told;
        // A failed read has two forms. With an error text the layout file was refused; without one
        // it is treated as absent, which is worth a message only if a frame file exists. A new
        // item with neither file starts empty and silently.
        if (!ReadLayoutItem(h.itemName, model, &error)) {
            if (!error.empty())
                told = "原有模型不能读入, 从空模型开始:\n" + error;
            else if (frameThere)
                told = "没有布置模型文件 " + LayoutFileNames(h.itemName)[1] + ", 从空模型开始。";
        }
        // A save killed between the frame file and the layout file leaves the
        // two from different models: the layout's model is the one opened, and
        // it counts as changed so that saving writes both again.
        std::string apart;
        // The comparison is skipped when the layout was not read, since there is no model to
        // compare. It has to come before the next line, which moves the model away.
        const bool matches = !told.empty() || LayoutFrameFileMatches(model, h.itemName, &apart);
        view->OpenModel(std::move(model));
        if (!told.empty()) {
            if (frameThere)
                told += "\n刚架计算仍使用原有的 " + frameName + ", 直到存入新的模型为止。";
            Tell(told + "\n原有模型文件在修改后的模型存盘时才改写: 先询问, 并另存为 .bad 文件。");
            // The user has been told that the old files remain. This flag makes a later save ask
            // first and copy them aside; it does not mark the model as changed, so closing
            // straight away asks nothing.
            view->keepFiles = true;
        } else if (!matches) {
            const std::string layoutName = LayoutFileNames(h.itemName)[1];
            Tell("刚架计算使用的 " + frameName + " 与布置模型 " + layoutName +
                 " 不是同一模型 (上次存盘可能未完成):\n" + apart + "\n编辑器打开的是 " +
                 layoutName + " 中的模型; 存盘时两个文件一并写入。");
            // Must follow OpenModel, which clears the flag.
            view->modified = true;
        }
        AttachMenus(view);
        return view;
    });
}

// ---------------------------------------------------------------- the view

CLayoutView::CLayoutView(QWidget *parent) : QWidget(parent) {
    // Closing destroys the view, and its destroyed signal in turn removes the load-case toolbar.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(200, 150);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setFocusPolicy(Qt::StrongFocus); // Esc ends the pan and zoom-window tools
}

// Replaces the model and resets what depended on the old one: undo history, selection, changed
// flag and fit. It leaves keepFiles alone, so a caller that wants it sets it separately.
void CLayoutView::OpenModel(LayoutModel m) {
    model = std::move(m);
    m_history.Clear();
    selectedNode = selectedMember = 0;
    modified = false;
    // A scale of 0 marks the view as not yet fitted. The widget may have no proper size at this
    // moment, so fitting waits for resizeEvent or paintEvent.
    view.scale = 0, m_fitted = false; // fitted when next laid out or drawn
    emit commandsChanged();
    update();
}

void CLayoutView::Status(const std::string &text) {
    if (QMainWindow *f = TheLayoutHost().frame)
        f->statusBar()->showMessage(QString::fromStdString(text));
}

// Writes the model files in guarded steps: can a save land at all, are the files acceptable, are
// refused originals copied aside, and only then the write. False means the changed flag still
// stands and m_error holds the reason for the caller to show; Save itself opens no message.
bool CLayoutView::Save() {
    const LayoutHost &h = TheLayoutHost();
    LayoutSession s{h.mode, h.itemName, h.workPath};
    m_error.clear();
    // Only into the directory the program was started on, whatever its path names now, and
    // never into a project only looked at.
    if (SaveCannotLand())
        return false;
    // all five checked before a .bad copy is made or a file written
    if (!CheckLayoutFiles(h.itemName, &m_error))
        return false;
    const std::vector<std::string> names = LayoutFileNames(h.itemName);
    // The loop runs only while keepFiles is set, so an ordinary save makes no .bad copies. Files
    // that do not exist are passed over. One failed copy stops the save before any model file is
    // written, and keepFiles stays set for the next try.
    for (size_t i = 0; keepFiles && i < names.size(); ++i) {
        const std::string path = KvWorkFilePath(names[i].c_str());
        if (KvIsBareFileName(names[i]) && if_file_exist(path.c_str()) &&
            KvKeepBadCopy(path).empty()) {
            m_error = "原有模型文件 " + names[i] + " 不能另存为 .bad 文件, 模型未存盘";
            return false;
        }
    }
    if (!WriteLayoutFiles(model, view, s, &m_error)) {
        if (!KvWorkDirLockHolds())
            SaveCannotLand(); // the lock let go meanwhile: told as that alone, the editor closes
        return false;
    }
    // Cleared only after a complete write. From here the files on disk come from this editor, and
    // later saves may replace them without asking.
    keepFiles = false;
    modified = false;
    Status("模型已存入 " + h.itemName);
    return true;
}

// Tells whether saving is impossible for a reason that another try would not cure. The result is
// also kept in m_cannotLand, which closeEvent and the return command read after a failed Save to
// choose between staying open and closing.
bool CLayoutView::SaveCannotLand() {
    const LayoutHost &h = TheLayoutHost();
    // Assumed true and taken back only in the last branch, when none of the reasons applies. The
    // first reason found gives the text: a moved directory, then the host's refusal, then a
    // look-only project. When saving is possible m_error is left as it was.
    m_cannotLand = true;
    if (!KvWorkPathNamesOpenedDir())
        m_error = KvWorkDirRefusalText("模型没有存盘，五个模型文件都没有写入。");
    else if (const std::string why = h.saveRefused ? h.saveRefused() : std::string(); !why.empty())
        m_error = why + "模型没有存盘，五个模型文件都没有写入。";
    else if (KvOpenedWorkDirLookOnly())
        m_error = std::string(kKvLookOnlyText) + "。模型没有存盘，五个模型文件都没有写入。";
    else
        m_cannotLand = false;
    return m_cannotLand;
}

// Answers IDYES, IDNO or, if canCancel is set, IDCANCEL, and does not save anything itself. An
// unchanged model gives IDNO without a question.
int CLayoutView::AskOverwrite(bool canCancel) {
    if (!modified) {
        Status("模型未修改, 原有模型文件未改写");
        return IDNO;
    }
    std::string there;
    for (const std::string &n : LayoutFileNames(TheLayoutHost().itemName))
        if (if_file_exist(KvWorkFilePath(n.c_str()).c_str()))
            there += "\n    " + n;
    // With none of the files on disk there is nothing to lose, so the save goes ahead unasked.
    if (there.empty())
        return IDYES; // nothing left to write over
    return KvMessageBox("存盘将改写未能读入的原有模型文件:" + there +
                            "\n各原文件先另存为 .bad 文件。是否存盘?",
                        "结构荷载布置", (canCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
}

void CLayoutView::FitAll() {
    if (model.nodes.empty() || width() <= 0 || height() <= 0) {
        // With no nodes or no area to draw in, a fixed 40 pixels per m around the origin is used,
        // so that the scale is not left at 0.
        view.scale = 40, view.cx = view.cy = 0;
        return;
    }
    // The limits start inverted so that the first point replaces them. Member points count as well
    // as nodes because an arc can bulge beyond its two ends.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const LayoutMember &b : model.members)
        for (const QPointF &p : MemberPoints(model, b))
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x()), y0 = std::min(y0, p.y()),
            y1 = std::max(y1, p.y());
    for (const LayoutNode &n : model.nodes)
        x0 = std::min(x0, n.x), x1 = std::max(x1, n.x), y0 = std::min(y0, n.y),
        y1 = std::max(y1, n.y);
    // An extent below 1 m is taken as 1 m. A single node or a purely horizontal member would
    // otherwise lead to a division by zero in the scale.
    const double w = std::max(x1 - x0, 1.0), hgt = std::max(y1 - y0, 1.0);
    // The margin on both sides leaves 80% of each direction, and the tighter one decides. For a 10
    // x 4 m model in 1000 x 500 pixels, 800 / 10 = 80 and 400 / 4 = 100, so the scale is 80.
    view.scale = std::min(width() * (1 - 2 * kMargin) / w, height() * (1 - 2 * kMargin) / hgt);
    view.cx = (x0 + x1) / 2, view.cy = (y0 + y1) / 2;
}

// view.cx and view.cy are the model point at the middle of the widget. Model y runs up and screen
// y down, hence the minus. With a width of 800, cx = 2 and 40 pixels per m, x = 5 lands at 400 + 3
// * 40 = 520.
QPointF CLayoutView::ToScreen(double x, double y) const {
    return {width() / 2.0 + (x - view.cx) * view.scale,
            height() / 2.0 - (y - view.cy) * view.scale};
}

// The exact inverse of ToScreen; the two must be changed together. It divides by the scale, so the
// view must have been fitted before.
QPointF CLayoutView::ToModel(const QPointF &pt) const {
    return {view.cx + (pt.x() - width() / 2.0) / view.scale,
            view.cy - (pt.y() - height() / 2.0) / view.scale};
}

// The centre stays where it is, so zooming by command or wheel keeps the middle of the view in
// place, not the point under the mouse.
void CLayoutView::SetScale(double scale) {
    view.scale = std::clamp(scale, kMinScale, kMaxScale);
}

bool CLayoutView::ZoomWindow(const QRectF &rect) {
    const QRectF r = rect.normalized();
    if (r.width() <= 0 || r.height() <= 0 || width() <= 0 || height() <= 0 || view.scale <= 0)
        return false;
    // The centre has to be converted while the old scale still holds; after SetScale the same
    // pixels would mean another model point.
    const QPointF centre = ToModel(r.center());
    // The smaller ratio is used so that the whole window stays visible. A 200 x 100 window in an
    // 800 x 600 view gives min(4, 6) = 4 times the scale.
    SetScale(view.scale * std::min(width() / r.width(), height() / r.height()));
    view.cx = centre.x(), view.cy = centre.y();
    update();
    return true;
}

void CLayoutView::PanBy(const QPointF &d) {
    if (view.scale <= 0)
        return;
    // The centre moves against the drag, so the drawing follows the mouse: 40 pixels to the right
    // at 40 pixels per m lowers cx by 1 m. The y sign is reversed because screen y runs down.
    view.cx -= d.x() / view.scale, view.cy += d.y() / view.scale;
    update();
}

// The first resize after a model is opened fits it. Later ones keep scale and centre, so a user's
// zoom survives a change of the window size.
void CLayoutView::resizeEvent(QResizeEvent *) {
    if (!m_fitted || view.scale <= 0)
        FitAll(), m_fitted = true;
}

void CLayoutView::paintEvent(QPaintEvent *) {
    // Covers a model opened while the view already has its size, when no resize follows. m_fitted
    // is left unset here, so the next resize fits once more.
    if (view.scale <= 0)
        FitAll();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = view.scale;
    auto screen = [&](const QPointF &m) { return ToScreen(m.x(), m.y()); };
    // members: concrete white, steel cyan, hidden dashed; the selected one red
    for (const LayoutMember &b : model.members) {
        QPen pen(b.no == selectedMember ? Qt::red : (b.kind == 3 ? Qt::cyan : Qt::white), 2);
        if (b.hidden)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        const std::vector<QPointF> pts = MemberPoints(model, b);
        QPolygonF poly;
        for (const QPointF &q : pts)
            poly << screen(q);
        p.drawPolyline(poly);
        if (view.memberNumbers && !pts.empty()) {
            QPointF mid, n;
            // The number stands halfway along the member. The point is found in model units, and
            // the small offset is added after conversion, so it stays in pixels at any zoom.
            MemberPointAt(pts, model.Length(b) / 2, &mid, &n);
            p.setPen(Qt::yellow);
            p.drawText(screen(mid) + QPointF(4, -4), QString::number(b.no));
        }
    }
    // supports
    p.setPen(QPen(Qt::green, 1.5));
    const double c = 8; // symbol size, pixels
    for (const LayoutSupport &sp : model.supports) {
        const LayoutNode *n = model.FindNode(sp.node);
        if (!n)
            continue;
        const QPointF o = ToScreen(n->x, n->y);
        if (sp.type == kSupFixed) {
            // A fixed support is a base line through the node with four slanted strokes below it.
            p.drawLine(o + QPointF(-1.5 * c, 0), o + QPointF(1.5 * c, 0));
            for (int i = 0; i < 4; ++i)
                p.drawLine(o + QPointF(-1.5 * c + i * c, 0),
                           o + QPointF(-1.5 * c + i * c - 0.6 * c, 0.8 * c));
        } else if (sp.type == kSupElastic) {
            const double a = sp.angle * kPi / 180;
            // u points from the node along the spring in screen pixels, v across it. At the form's
            // default angle of 90 degrees u is (0,1), so the spring hangs below the node.
            const QPointF u(-std::cos(a), std::sin(a)), v(-u.y(), u.x());
            QPolygonF z;
            // Seven points at 4 pixel steps give a spring 24 pixels long. The first and last lie
            // on the axis and those between alternate 4 pixels to either side. The cross line
            // drawn next closes it at the same 3 * c.
            for (int i = 0; i <= 6; ++i)
                z << o + u * (0.5 * c * i) + v * (i == 0 || i == 6 ? 0 : (i % 2 ? 0.5 : -0.5) * c);
            p.drawPolyline(z);
            p.drawLine(o + u * 3 * c - v * c, o + u * 3 * c + v * c);
        } else {
            // The remaining types share the triangle on a base line; the roller gets a second line
            // under it.
            p.drawLine(o, o + QPointF(-c, 1.5 * c));
            p.drawLine(o, o + QPointF(c, 1.5 * c));
            p.drawLine(o + QPointF(-1.5 * c, 1.5 * c), o + QPointF(1.5 * c, 1.5 * c));
            if (sp.type == kSupRoller)
                p.drawLine(o + QPointF(-1.5 * c, 2 * c), o + QPointF(1.5 * c, 2 * c));
        }
    }
    // loads of the case shown: magenta, values beside
    if (showLoads) {
        p.setPen(QPen(Qt::magenta, 1));
        const double arrow = 30; // pixels of the largest load
        for (const LayoutLoad &l : model.loads) {
            if (l.lc != view.lc)
                continue;
            const LayoutMember *b = model.FindMember(l.member);
            if (!b)
                continue;
            const std::vector<QPointF> pts = MemberPoints(model, *b);
            const double L = model.Length(*b);
            QPointF at, n;
            auto arrowTo = [&](const QPointF &tip, const QPointF &dir, double len) {
                // The tip is the loaded point and the tail lies len pixels back against dir. dir
                // must be a unit vector in screen directions, or both length and head are
                // distorted.
                const QPointF from = tip - dir * len;
                p.drawLine(from, tip);
                const QPointF side(-dir.y(), dir.x());
                p.drawLine(tip, tip - dir * 5 + side * 3);
                p.drawLine(tip, tip - dir * 5 - side * 3);
            };
            if (l.type == kLoadPoint || l.type == kLoadMoment) {
                MemberPointAt(pts, l.v[1], &at, &n);
                // Only the direction is flipped to screen axes, not scaled. A positive load
                // follows the member's right-hand normal, so on a member drawn from left to right
                // it points down.
                const QPointF tip = screen(at), dir(n.x(), -n.y()); // screen y runs down
                if (l.type == kLoadPoint)
                    arrowTo(tip, l.v[0] >= 0 ? dir : -dir, arrow);
                else
                    p.drawArc(QRectF(tip - QPointF(10, 10), QSizeF(20, 20)), 30 * 16, 300 * 16);
                p.drawText(tip - dir * (arrow + 4), QString::number(l.v[0]));
                continue;
            }
            // Starts as a uniform load over the whole length, with v[0] at both ends. A trapezoid
            // replaces the end value, and a partial load also its range: v holds start, first
            // value, end, second value, in the order AskLoad fills it.
            double a = 0, b2 = L, q1 = l.v[0], q2 = l.v[0];
            if (l.type == kLoadTrapezoid)
                q2 = l.v[1];
            if (l.type == kLoadPartial)
                a = l.v[0], q1 = l.v[1], b2 = l.v[2], q2 = l.v[3];
            // The arrows are scaled by the load's own largest value, so 5 and 50 kN/m loads are
            // drawn equally high and only the figures tell them apart. The tiny lower bound avoids
            // dividing by zero when both values are 0.
            const double qmax = std::max({std::fabs(q1), std::fabs(q2), 1e-9});
            const int steps = 6;
            QPolygonF top;
            for (int i = 0; i <= steps; ++i) {
                // Position and value are interpolated in step. With q1 = 10 and q2 = 40 the middle
                // step has q = 25 and an arrow of 30 * 25 / 40 = 18.75 pixels.
                const double t = a + (b2 - a) * i / steps, q = q1 + (q2 - q1) * i / steps;
                MemberPointAt(pts, t, &at, &n);
                const QPointF tip = screen(at), dir(n.x(), -n.y());
                const double len = arrow * std::fabs(q) / qmax;
                if (len > 1)
                    arrowTo(tip, q >= 0 ? dir : -dir, len);
                // Collects the arrow tails, on the side given by the sign of q, for the outline.
                // Points whose arrow is too short to draw are still included, so the outline has
                // no gap where the load passes zero.
                top << tip - dir * (q >= 0 ? len : -len);
            }
            p.drawPolyline(top);
            p.drawText(top.front() + QPointF(2, -2), QString::number(q1));
            if (q2 != q1)
                p.drawText(top.back() + QPointF(2, -2), QString::number(q2));
        }
        for (const LayoutNodeLoad &l : model.nodeLoads) {
            if (l.lc != view.lc)
                continue;
            const LayoutNode *n = model.FindNode(l.node);
            if (!n)
                continue;
            const QPointF o = ToScreen(n->x, n->y);
            if (l.fx != 0) {
                const QPointF d(l.fx > 0 ? 1 : -1, 0);
                p.drawLine(o - d * arrow, o), p.drawLine(o, o - d * 5 + QPointF(0, 3)),
                    p.drawLine(o, o - d * 5 - QPointF(0, 3));
                p.drawText(o - d * arrow + QPointF(0, -3), QString::number(l.fx));
            }
            if (l.fy != 0) {
                // A positive fy points up in the model, which is -1 on the screen.
                const QPointF d(0, l.fy > 0 ? -1 : 1);
                p.drawLine(o - d * arrow, o), p.drawLine(o, o - d * 5 + QPointF(3, 0)),
                    p.drawLine(o, o - d * 5 - QPointF(3, 0));
                p.drawText(o - d * arrow + QPointF(3, 0), QString::number(l.fy));
            }
            // Angles are in sixteenths of a degree: the arc starts at 30 degrees and spans 300. It
            // looks the same for either sign of the moment.
            if (l.m != 0)
                p.drawArc(QRectF(o - QPointF(12, 12), QSizeF(24, 24)), 30 * 16, 300 * 16);
        }
    }
    if (m_tool == Tool::kWindow && m_dragging) {
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.drawRect(QRectF(m_press, m_last).normalized());
    }
    // nodes
    for (const LayoutNode &n : model.nodes) {
        const QPointF o = ToScreen(n.x, n.y);
        p.setPen(n.no == selectedNode ? Qt::red : Qt::lightGray);
        p.drawRect(QRectF(o - QPointF(2, 2), QSizeF(4, 4)));
        if (view.nodeNumbers) {
            p.setPen(Qt::lightGray);
            p.drawText(o + QPointF(4, 12), QString::number(n.no));
        }
    }
    (void)s;
}

// Replaces the selection with the nearest item within kPickPixels of the click, measured on the
// screen so that the reach is the same at any zoom. A node in reach wins over a member, since a
// click at a member's end is near both. A click on nothing clears the selection; on a tie the
// later item in the list is taken.
void CLayoutView::SelectAt(const QPointF &pt) {
    selectedNode = selectedMember = 0;
    double best = kPickPixels;
    for (const LayoutNode &n : model.nodes) {
        const QPointF d = ToScreen(n.x, n.y) - pt;
        const double dist = std::hypot(d.x(), d.y());
        if (dist <= best)
            best = dist, selectedNode = n.no;
    }
    if (!selectedNode) {
        best = kPickPixels;
        for (const LayoutMember &b : model.members) {
            const std::vector<QPointF> pts = MemberPoints(model, b);
            for (size_t i = 1; i < pts.size(); ++i) {
                const QPointF a = ToScreen(pts[i - 1].x(), pts[i - 1].y()),
                              c = ToScreen(pts[i].x(), pts[i].y());
                const QPointF d = c - a;
                const double len2 = d.x() * d.x() + d.y() * d.y();
                // t is the foot of the perpendicular along the segment, held between its ends. For
                // a = (0,0), c = (10,0) and a click at (4,3), t is 0.4 and the distance 3 pixels,
                // which picks the member. A segment shrunk to a point uses that point.
                const double t =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(pt - a, d) / len2, 0.0, 1.0) : 0;
                const QPointF q = a + d * t - pt;
                const double dist = std::hypot(q.x(), q.y());
                if (dist <= best)
                    best = dist, selectedMember = b.no;
            }
        }
    }
    if (const LayoutNode *n = model.FindNode(selectedNode))
        Status(KvFormat("结点 %d  x=%.3f m  y=%.3f m", n->no, n->x, n->y));
    else if (const LayoutMember *b = model.FindMember(selectedMember))
        Status(KvFormat("构件 %d  %d→%d  长 %.3f m  %s  C%d  %.0f×%.0f mm", b->no, b->start, b->end,
                        model.Length(*b), b->kind == 3 ? "钢材" : "钢筋混凝土", b->grade, b->B,
                        b->H));
    else
        Status("");
    update();
}

void CLayoutView::SetTool(Tool t) {
    m_tool = t;
    // Changing the tool abandons a drag in progress, so the following mouse moves and the release
    // are ignored.
    m_dragging = false;
    if (t == Tool::kPan)
        setCursor(Qt::OpenHandCursor), Status("移动显示: 按住左键拖动图形, 右键或 Esc 结束");
    else if (t == Tool::kWindow)
        setCursor(Qt::CrossCursor), Status("开窗放大: 按住左键拖出要放大的窗口, 右键或 Esc 取消");
    else
        unsetCursor(), Status("");
    update();
}

void CLayoutView::mousePressEvent(QMouseEvent *e) {
    // With the pick tool active the right button does nothing here; with another tool it returns
    // to picking.
    if (e->button() == Qt::RightButton && m_tool != Tool::kPick)
        return SetTool(Tool::kPick);
    if (e->button() != Qt::LeftButton)
        return;
    if (m_tool == Tool::kPick)
        return SelectAt(e->position());
    // Only the pan and zoom-window tools get this far, since picking acts on the press itself and
    // needs no drag.
    m_dragging = true;
    m_press = m_last = e->position();
}

void CLayoutView::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging)
        return;
    // Each move pans by the distance since the previous one, so m_last has to be updated after
    // PanBy and not before.
    if (m_tool == Tool::kPan)
        PanBy(e->position() - m_last);
    m_last = e->position();
    update();
}

void CLayoutView::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    // The release position can differ from the last move, so it is processed as a move first. That
    // must happen while m_dragging is still set, or it would be ignored.
    mouseMoveEvent(e);
    m_dragging = false;
    const QRectF r = QRectF(m_press, m_last).normalized();
    // a window too small to mean one keeps the tool for another try
    if (m_tool == Tool::kWindow && r.width() >= kMinWindow && r.height() >= kMinWindow &&
        ZoomWindow(r))
        SetTool(Tool::kPick);
    update();
}

void CLayoutView::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && m_tool != Tool::kPick)
        return SetTool(Tool::kPick);
    QWidget::keyPressEvent(e);
}

void CLayoutView::wheelEvent(QWheelEvent *e) {
    // One step per wheel event, whatever the angle reported.
    SetScale(e->angleDelta().y() > 0 ? view.scale * kZoomStep : view.scale / kZoomStep);
    update();
}

void CLayoutView::closeEvent(QCloseEvent *e) {
    if (modified && !std::getenv(kLayoutModelEnv)) {
        // Where the work directory moved, or the project is only looked at, no
        // save can land: the edited model is
        // told unsaved, once, and the editor closes all the same. Any other
        // failed save keeps it open for another try.
        if (SaveCannotLand()) {
            Tell(m_error);
        } else {
            // When refused originals are still on disk the question names the files that would be
            // written over; otherwise the plain question is enough. Both use the same answers.
            const int a = keepFiles ? AskOverwrite(true)
                                    : KvMessageBox("模型已修改, 是否存盘?", "结构荷载布置",
                                                   MB_YESNOCANCEL | MB_ICONQUESTION);
            // The view stays open on cancel or after a failed save. Answering no falls through and
            // closes, giving up the changes. If Save found meanwhile that no save can land, its
            // error is shown and the view closes all the same.
            if (a == IDCANCEL || (a == IDYES && !Save())) {
                if (a == IDYES)
                    Tell(m_error);
                if (!m_cannotLand) {
                    e->ignore();
                    return;
                }
            }
        }
    }
    QWidget::closeEvent(e);
}

bool CLayoutView::event(QEvent *e) {
    if (e->type() == LayoutMessageEvent::TypeId()) {
        auto *m = static_cast<LayoutMessageEvent *>(e);
        if (m->message == kMsgStatusPane) {
            // pane 1 steps the load case shown, pane 2 switches the loads on and off
            if (m->wParam == 1)
                ShowCase(view.lc % kLayoutCases + 1);
            if (m->wParam == 2)
                RunCommand(kCmdShowLoads);
            update();
        }
        // The editor's own events count as handled even when their message is none of those known
        // here.
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- commands

namespace {
// The order is part of the data: index + 1 is the member's kind, so the third entry is kind 3,
// which is drawn and described as steel.
const std::vector<std::string> kKinds = {"钢筋混凝土 B×H", "钢筋混凝土 A、I", "钢材 A、I"};

// Reads the fields from "from" up to but not including "to" into out, starting at out[0], which
// must have room for them. The first field that is no number is named to the user and ends the
// parsing, so out may be partly filled when the result is false.
bool ParseAll(const std::vector<Field> &f, size_t from, size_t to, double *out) {
    for (size_t i = from; i < to; ++i)
        if (!Number(f[i].value, &out[i - from]))
            return Tell("“" + f[i].label + "”不是数值"), false;
    return true;
}

// Appends seven fields whose order TakeSection relies on. A field added or moved here needs the
// same change there, including the size of its array.
void SectionFields(std::vector<Field> &f, const LayoutMember &b) {
    f.push_back({"材料", 0, std::to_string(b.kind - 1), kKinds});
    f.push_back({"强度等级(C / 钢材牌号)", 4, std::to_string(b.grade), {}});
    f.push_back({"宽 B(mm)", 4, Text(b.B), {}});
    f.push_back({"高 H(mm)", 4, Text(b.H), {}});
    f.push_back({"面积 A(*10^2 mm2)", 8, Text(b.A), {}});
    f.push_back({"惯性矩 I(*10^4 mm4)", 8, Text(b.I), {}});
    f.push_back({"隐藏(0/1)", 4, std::to_string(b.hidden), {}});
}

bool TakeSection(const std::vector<Field> &f, size_t at, LayoutMember &b) {
    double v[7];
    if (!ParseAll(f, at, at + 7, v))
        return false;
    // The choice index is turned back into a kind, 2 becoming 3. Grade, kind and the hidden flag
    // drop any fraction. b is untouched when a field was refused, because parsing is finished
    // before the first assignment.
    b.kind = int(v[0]) + 1, b.grade = int(v[1]), b.B = v[2], b.H = v[3], b.A = v[4], b.I = v[5];
    b.hidden = int(v[6]);
    return true;
}
} // namespace

bool CLayoutView::AskMember(bool arc) {
    LayoutMember b;
    // The new member starts with the section of the last one, so a run of equal members needs no
    // retyping. The copied arc flag is cleared, and set again below only for an arc.
    if (const LayoutMember *last = model.members.empty() ? nullptr : &model.members.back()) {
        b = *last;
        b.arc = false;
    }
    std::vector<Field> f = {{"起点 x(m)", 6, "0", {}},
                            {"起点 y(m)", 6, "0", {}},
                            {"终点 x(m)", 6, "0", {}},
                            {"终点 y(m)", 6, "0", {}}};
    if (arc)
        f.push_back({"圆心 x(m)", 6, "0", {}}), f.push_back({"圆心 y(m)", 6, "0", {}});
    // The section fields start after 4 coordinates, or after 6 when the arc's centre is asked too.
    const size_t at = f.size();
    SectionFields(f, b);
    if (!AskForm(this, arc ? "圆弧构件参数" : "构件参数", f))
        return false;
    double v[6];
    if (!ParseAll(f, 0, at, v) || !TakeSection(f, at, b))
        return false;
    // The nodes and the member go into a copy, which replaces the model only when each step has
    // succeeded. A refusal halfway leaves the open model as it was.
    LayoutModel trial = model;
    std::string why;
    b.no = trial.NextMemberNo();
    b.start = trial.NodeAt(v[0], v[1], &why);
    // The second node is not looked up once the first has failed, so the reason given stays that
    // of the first.
    b.end = b.start ? trial.NodeAt(v[2], v[3], &why) : 0;
    if (arc)
        b.arc = true, b.xc = v[4], b.yc = v[5];
    if (!b.start || !b.end || !trial.AddMember(b, &why))
        return Tell(why), false;
    model = std::move(trial);
    return true;
}

bool CLayoutView::AskGrid() {
    std::vector<Field> f = {
        {"x 向间距(m)  ( 输入方法：间距(*个数)  间距(*个数) .. ..)", 2, "6", {}},
        {"y 向层高(m)", 2, "3.6", {}},
        {"起点 x(m)", 6, "0", {}},
        {"起点 y(m)", 6, "0", {}},
        {"混凝土强度等级", 4, "30", {}},
        {"柱 宽 B(mm)", 4, "400", {}},
        {"柱 高 H(mm)", 4, "400", {}},
        {"梁 宽 B(mm)", 4, "300", {}},
        {"梁 高 H(mm)", 4, "600", {}}};
    if (!AskForm(this, "纵横网格", f))
        return false;
    std::vector<double> xs, ys;
    // The first two fields are spacing lists and not single numbers, so they go through their own
    // parser, and the numeric fields start at index 2.
    if (!ExpandSpacingList(f[0].value, xs) || !ExpandSpacingList(f[1].value, ys))
        return Tell("间距应为: 间距(*个数)  间距(*个数) .. .."), false;
    double v[7];
    // Fields 2 to 8 land in v[0] to v[6]: origin, grade, column section, beam section. The grade
    // is shared by columns and beams.
    if (!ParseAll(f, 2, 9, v))
        return false;
    LayoutMember column, beam;
    column.grade = beam.grade = int(v[2]);
    column.B = v[3], column.H = v[4], beam.B = v[5], beam.H = v[6];
    std::string why;
    if (!model.AddGrid(v[0], v[1], xs, ys, column, beam, &why))
        return Tell(why), false;
    FitAll();
    return true;
}

// The common way to change the case shown, whether from the selector, the status pane or the
// start. A number out of range is clamped, and the pane text and the signal carry the clamped
// value so that they agree with the view.
void CLayoutView::ShowCase(int lc) {
    view.lc = std::clamp(lc, 1, kLayoutCases);
    const LayoutHost &h = TheLayoutHost();
    if (h.setPaneText)
        h.setPaneText(1, "工况 " + std::to_string(view.lc));
    emit caseShown(view.lc);
    update();
}

bool CLayoutView::EditMember() {
    const LayoutMember *cur = model.FindMember(selectedMember);
    if (!cur)
        return Tell("请先点取一个构件"), false;
    // Works on a copy that keeps the member's number and geometry; TakeSection overwrites only the
    // section fields. A cancel or a refused number thus leaves the model's member alone.
    LayoutMember b = *cur;
    std::vector<Field> f;
    SectionFields(f, b);
    if (!AskForm(this, "构件属性", f) || !TakeSection(f, 0, b))
        return false;
    std::string why;
    if (!model.AddMember(b, &why))
        return Tell(why), false;
    return true;
}

bool CLayoutView::AskLoad(int id) {
    if (!model.FindMember(selectedMember))
        return Tell("请先点取一个构件"), false;
    // The load goes on the selected member in the case now shown, so it is visible at once if
    // loads are displayed.
    LayoutLoad l;
    l.member = selectedMember, l.lc = view.lc;
    std::vector<Field> f;
    // The order of the fields fixes the meaning of l.v, which paintEvent reads by index: for point
    // loads and moments v[0] is the value and v[1] the distance from the start. The default branch
    // serves the member moment.
    switch (id) {
    case kCmdUniform:
        l.type = kLoadUniform, f = {{"q(kN/m)", 6, "0", {}}};
        break;
    case kCmdTrapezoid:
        l.type = kLoadTrapezoid, f = {{"q1(kN/m)", 6, "0", {}}, {"q2(kN/m)", 6, "0", {}}};
        break;
    case kCmdPartial:
        l.type = kLoadPartial;
        f = {{"a(m)", 3, "0", {}},
             {"q1(kN/m)", 6, "0", {}},
             {"b(m)", 3, "0", {}},
             {"q2(kN/m)", 6, "0", {}}};
        break;
    case kCmdPoint:
        l.type = kLoadPoint, f = {{"P(kN)", 6, "0", {}}, {"a(m)", 3, "0", {}}};
        break;
    default:
        l.type = kLoadMoment, f = {{"M(kN.m)", 6, "0", {}}, {"a(m)", 3, "0", {}}};
        break;
    }
    if (!AskForm(this, "荷载工况 " + std::to_string(l.lc), f) || !ParseAll(f, 0, f.size(), l.v))
        return false;
    std::string why;
    if (!model.AddLoad(l, &why))
        return Tell(why), false;
    return true;
}

bool CLayoutView::AskNodeLoad() {
    if (!model.FindNode(selectedNode))
        return Tell("请先点取一个结点"), false;
    std::vector<Field> f = {
        {"Px(kN)", 6, "0", {}}, {"Py(kN)", 6, "0", {}}, {"M(kN.m)", 6, "0", {}}};
    double v[3];
    if (!AskForm(this, "节点集中力, 荷载工况 " + std::to_string(view.lc), f) ||
        !ParseAll(f, 0, 3, v))
        return false;
    std::string why;
    if (!model.AddNodeLoad({selectedNode, view.lc, v[0], v[1], v[2]}, &why))
        return Tell(why), false;
    return true;
}

bool CLayoutView::AskSupport(int type) {
    if (!model.FindNode(selectedNode))
        return Tell("请先点取一个结点"), false;
    // Only an elastic support asks for more. Other types are set at once, with stiffness and angle
    // left at 0.
    LayoutSupport s{selectedNode, type, 0, 0};
    if (type == kSupElastic) {
        std::vector<Field> f = {{"刚度(kN/m)", 8, "0", {}}, {"绝对角度(度)", 3, "90", {}}};
        double v[2];
        if (!AskForm(this, "弹性支承", f) || !ParseAll(f, 0, 2, v))
            return false;
        s.k = v[0], s.angle = v[1];
    }
    std::string why;
    if (!model.SetSupport(s, &why))
        return Tell(why), false;
    return true;
}

bool CLayoutView::DeleteLoads() {
    // Only loads of the case shown are removed, from the selected member and node. Comparing the
    // counts tells whether anything went, so a deletion without effect leaves no undo step.
    const size_t before = model.loads.size() + model.nodeLoads.size();
    if (model.FindMember(selectedMember))
        model.RemoveLoads(selectedMember, view.lc);
    if (model.FindNode(selectedNode))
        model.RemoveNodeLoads(selectedNode, view.lc);
    return model.loads.size() + model.nodeLoads.size() != before;
}

bool CLayoutView::Handles(int id) {
    // RunCommand refuses a number that is not in this set, so a new command has to be added here
    // as well as to its switch.
    static const std::set<int> ids = {
        kCmdSave,        kCmdReturn,        kCmdLine,       kCmdArc,       kCmdMemberEdit,
        kCmdMemberProps, kCmdMemberDelete,  kCmdNodeDelete, kCmdUniform,   kCmdTrapezoid,
        kCmdPartial,     kCmdPoint,         kCmdMoment,     kCmdNodeForce, kCmdLoadDelete,
        kCmdElastic,     kCmdRoller,        kCmdFixed,      kCmdHinged,    kCmdSupportDelete,
        kCmdNodeNumbers, kCmdMemberNumbers, kCmdShowLoads,  kCmdFitAll,    kCmdRedraw,
        kCmdZoomIn,      kCmdZoomOut,       kCmdGrid,       kCmdPan,       kCmdZoomWindow,
        kCmdUndo,        kCmdRedo};
    return ids.count(id) != 0;
}

// Undo and redo depend on the history; other handled commands always count as available, and those
// needing a selection complain when run.
bool CLayoutView::CanRun(int id) const {
    if (id == kCmdUndo)
        return m_history.CanUndo();
    if (id == kCmdRedo)
        return m_history.CanRedo();
    return Handles(id);
}

// True means the command was the editor's to deal with, even if the user cancelled or it failed.
// False means it is not handled here or there is nothing to undo or redo.
bool CLayoutView::RunCommand(int id) {
    if (!CanRun(id))
        return false;
    // an edit that changes the model leaves the model before it for undo
    std::optional<LayoutModel> before;
    // Takes a copy of the whole model before the change runs. The copy reaches the history only if
    // the change reports true; after a cancelled form it is dropped.
    auto edit = [&](auto &&change) {
        before = model;
        return change();
    };
    bool changed = false;
    switch (id) {
    case kCmdSave:
        if (keepFiles && AskOverwrite(false) != IDYES)
            return true;
        if (!Save())
            Tell(m_error);
        return true;
    case kCmdReturn: {
        // As the window's close: where no save can land, an edited model is told
        // unsaved and the editor closes.
        const bool moved = modified && SaveCannotLand();
        // Where no save can land the question is pointless; IDYES then leads to the branch below
        // that shows the reason. Otherwise refused originals are asked about, and in the plain
        // case the save goes ahead unasked.
        int a = moved ? IDYES : keepFiles ? AskOverwrite(true) : IDYES;
        if (a == IDCANCEL)
            return true;
        // An unchanged model leaves its files as they are (a read-only project
        // too); only a file that is missing is written. A view change is no change.
        if (a == IDYES && !modified && AllLayoutFilesThere(TheLayoutHost().itemName))
            a = IDNO;
        // For a model that cannot land, Save is not tried and m_error already holds the reason.
        // Any other failure keeps the editor open, unless Save itself found that no save can land.
        if (a == IDYES && (moved || !Save())) {
            Tell(m_error);
            if (!m_cannotLand)
                return true;
        }
        modified = false; // the files stay as the user chose: closing asks no more
        // Posted and not sent, so this command returns before the frame begins to close. The event
        // queue takes ownership of the event.
        if (QMainWindow *f = TheLayoutHost().frame)
            QCoreApplication::postEvent(f, new LayoutMessageEvent(kMsgCloseProgram));
        return true;
    }
    case kCmdGrid:
        changed = edit([&] { return AskGrid(); });
        break;
    case kCmdLine:
        changed = edit([&] { return AskMember(false); });
        break;
    case kCmdArc:
        changed = edit([&] { return AskMember(true); });
        break;
    case kCmdMemberEdit:
    case kCmdMemberProps:
        changed = edit([&] { return EditMember(); });
        break;
    case kCmdMemberDelete:
        changed = edit([&] {
            // The comma expression yields true after the removal, while a missing selection gives
            // false, so no undo step is recorded for it.
            return model.FindMember(selectedMember) && (model.RemoveMember(selectedMember), true);
        });
        if (changed)
            selectedMember = 0;
        break;
    case kCmdNodeDelete:
        changed = edit(
            [&] { return model.FindNode(selectedNode) && (model.RemoveNode(selectedNode), true); });
        if (changed)
            selectedNode = 0;
        break;
    case kCmdUniform:
    case kCmdTrapezoid:
    case kCmdPartial:
    case kCmdPoint:
    case kCmdMoment:
        changed = edit([&] { return AskLoad(id); });
        break;
    case kCmdNodeForce:
        changed = edit([&] { return AskNodeLoad(); });
        break;
    case kCmdLoadDelete:
        changed = edit([&] { return DeleteLoads(); });
        break;
    case kCmdElastic:
        changed = edit([&] { return AskSupport(kSupElastic); });
        break;
    case kCmdRoller:
        changed = edit([&] { return AskSupport(kSupRoller); });
        break;
    case kCmdFixed:
        changed = edit([&] { return AskSupport(kSupFixed); });
        break;
    case kCmdHinged:
        changed = edit([&] { return AskSupport(kSupHinged); });
        break;
    case kCmdSupportDelete:
        changed = edit([&] {
            // The change is judged by the count, so a node without a support leaves neither an
            // undo step nor a changed mark.
            const size_t n = model.supports.size();
            model.RemoveSupport(selectedNode);
            return model.supports.size() != n;
        });
        break;
    case kCmdUndo:
    case kCmdRedo:
        // Undo and redo do not go through edit, so "before" stays empty and no new step is
        // recorded for them. The model still counts as changed afterwards, even if it equals the
        // saved one again.
        changed = id == kCmdUndo ? m_history.Undo(model) : m_history.Redo(model);
        // The restored model may lack the selected node or member, so a selection that no longer
        // exists is cleared.
        if (!model.FindNode(selectedNode))
            selectedNode = 0;
        if (!model.FindMember(selectedMember))
            selectedMember = 0;
        break;
    case kCmdNodeNumbers:
        // Display switches like this one leave "changed" false, so they neither mark the model as
        // modified nor create an undo step.
        view.nodeNumbers = !view.nodeNumbers;
        break;
    case kCmdMemberNumbers:
        view.memberNumbers = !view.memberNumbers;
        break;
    case kCmdShowLoads:
        showLoads = !showLoads;
        if (TheLayoutHost().setPaneText)
            TheLayoutHost().setPaneText(2, showLoads ? "显示荷载" : "不显示荷载");
        break;
    case kCmdFitAll:
        FitAll();
        break;
    case kCmdRedraw:
        break;
    case kCmdZoomIn:
        SetScale(view.scale * kZoomStep);
        break;
    case kCmdZoomOut:
        SetScale(view.scale / kZoomStep);
        break;
    case kCmdPan:
        SetTool(Tool::kPan);
        break;
    case kCmdZoomWindow:
        SetTool(Tool::kWindow);
        break;
    default:
        return false;
    }
    if (changed) {
        if (before)
            m_history.Record(std::move(*before));
        modified = true;
    }
    update();
    // Sent even when nothing changed, so that whoever listens can refresh the state of undo and
    // redo after each command that reaches this point.
    emit commandsChanged();
    return true;
}
