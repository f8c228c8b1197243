/*
 * Moves values between a dialog's controls and the members bound to them. The Bind calls fill one
 * list of items holding plain pointers to both sides, so controls and members must outlive their
 * use through the list. UpdateData walks that list in binding order: showing writes straight into
 * the controls, while reading checks the numeric edits in a first pass and stores into the members
 * in a second. Number parsing and the range wording come from corekit.
 */
#include "app/kvddx.h"

#include "corekit.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <cstdio>

namespace {
// A float as an edit shows it: seven significant digits, never an exponent
// (which the reader refuses).
QString FloatText(float v) {
    QString t = QString::number(double(v), 'g', 7);
    // The 'g' form turns to an exponent below 0.0001 and from 10000000 up. 0.00001 comes out as
    // "1e-05", is rewritten as "0.0000100000" and trimmed to "0.00001". For 10000000 the trimming
    // stops at the point, which goes last, so the zeros of the whole part stay.
    if (t.contains(QLatin1Char('e'))) {
        t = QString::number(double(v), 'f', 10);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

// A control the user can neither see nor change.
bool OutOfReach(const QWidget *w) {
    // Visibility is asked relative to the window, so a dialog that is not shown yet does not make
    // its controls count as hidden; a control inside a hidden container does count.
    return !w->isVisibleTo(w->window()) || !w->isEnabled();
}
} // namespace

// The number rule and the range message are corekit's, shared with the grid tables.
bool ParseFloatText(const QString &text, float *out) {
    return KvParseFloatText(text.toStdString(), out);
}

bool ParseIntText(const QString &text, int *out) {
    return KvParseIntText(text.toStdString(), out);
}

std::string KvDdxRangeMessage(bool integer, double lo, double hi) {
    return KvRangeMessage(lo, hi, integer);
}

void KvDdx::Refuse(QLineEdit *e, bool integer, bool ranged, double lo, double hi) {
    const std::string text = ranged
                                 ? KvDdxRangeMessage(integer, lo, hi)
                                 : std::string(integer ? "请输入一个整数。" : "请输入一个数字。");
    KvMessageBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
    // Without an edit only the message is shown.
    if (e) {
        e->setFocus();
        e->selectAll();
    }
}

void KvDdx::BindCombo(QComboBox *c, int *v) {
    m_items.push_back({Combo, {c}, v});
}

void KvDdx::BindCheck(QCheckBox *c, int *v) {
    m_items.push_back({Check, {c}, v});
}

void KvDdx::BindRadios(std::vector<QRadioButton *> group, int *v) {
    Item it{Radios, {}, v};
    // A button's position in the group is the value stored for it, so reordering the group changes
    // the meaning of stored values.
    for (auto *r : group)
        it.w.push_back(r);
    m_items.push_back(it);
}

void KvDdx::BindFloat(QLineEdit *e, float *v, bool ranged, float lo, float hi) {
    Item it{Float, {e}};
    it.fv = v;
    it.ranged = ranged;
    it.lo = lo;
    it.hi = hi;
    m_items.push_back(it);
}

void KvDdx::BindInt(QLineEdit *e, int *v, bool ranged, int lo, int hi) {
    Item it{Int, {e}, v};
    it.ranged = ranged;
    it.lo = lo;
    it.hi = hi;
    m_items.push_back(it);
}

void KvDdx::BindText(QLineEdit *e, std::string *v) {
    Item it{Text, {e}};
    it.sv = v;
    m_items.push_back(it);
}

KvDdx::Item *KvDdx::Find(QLineEdit *e) {
    // The kind is tested before w[0] is touched, because a radio group may have been bound with no
    // buttons.
    for (Item &it : m_items)
        if ((it.kind == Float || it.kind == Int || it.kind == Text) && it.w[0] == e)
            return &it;
    return nullptr;
}

void KvDdx::SetRange(QLineEdit *e, double lo, double hi) {
    // An edit that was never bound is passed over without notice.
    if (Item *it = Find(e)) {
        it->ranged = true;
        it->lo = lo;
        it->hi = hi;
    }
}

float *KvDdx::MemberOf(QLineEdit *e) const {
    for (const Item &it : m_items)
        if (it.kind == Float && it.w[0] == e)
            return it.fv;
    return nullptr;
}

bool KvDdx::ZeroIfEmpty(QLineEdit *e) const {
    if (!e || !e->text().trimmed().isEmpty())
        return false;
    // An empty integer or text edit also gives true, but its member is left as it was.
    if (float *v = MemberOf(e))
        *v = 0.0f;
    return true;
}

bool KvDdx::UpdateData(bool save) {
    if (!save) {
        // Setting a control can emit its change signal; a handler can ask Updating() to tell this
        // from the user's typing.
        m_bUpdating = true;
        for (Item &it : m_items) {
            switch (it.kind) {
            case Combo:
                static_cast<QComboBox *>(it.w[0])->setCurrentIndex(*it.iv);
                break;
            case Check:
                static_cast<QCheckBox *>(it.w[0])->setChecked(*it.iv != 0);
                break;
            case Radios:
                for (size_t i = 0; i < it.w.size(); ++i)
                    static_cast<QRadioButton *>(it.w[i])->setChecked(int(i) == *it.iv);
                break;
            case Float: {
                // Leave an edit alone when it already shows the value (no cursor jump while
                // typing).
                auto *e = static_cast<QLineEdit *>(it.w[0]);
                float shown = 0;
                // The comparison is by value, not by text: with the member at 2.5, a typed "2.50"
                // stays as it is. Empty or unreadable text is replaced.
                if (!ParseFloatText(e->text(), &shown) || shown != *it.fv)
                    e->setText(FloatText(*it.fv));
                break;
            }
            case Int: {
                auto *e = static_cast<QLineEdit *>(it.w[0]);
                int shown = 0;
                if (!ParseIntText(e->text(), &shown) || shown != *it.iv)
                    e->setText(QString::number(*it.iv));
                break;
            }
            case Text: {
                auto *e = static_cast<QLineEdit *>(it.w[0]);
                const QString t = QString::fromStdString(*it.sv);
                if (e->text() != t)
                    e->setText(t);
                break;
            }
            }
        }
        m_bUpdating = false;
        return true;
    }

    // First pass: read and check every edit; nothing is written unless all read.
    std::vector<float> fvals(m_items.size(), 0.0f);
    // These arrays run parallel to m_items: slot k belongs to item k in both passes, and slots of
    // other kinds stay unused.
    std::vector<int> ivals(m_items.size(), 0);
    std::vector<bool> keep(m_items.size(), false);
    for (size_t k = 0; k < m_items.size(); ++k) {
        const Item &it = m_items[k];
        if (it.kind != Float && it.kind != Int)
            continue;
        auto *e = static_cast<QLineEdit *>(it.w[0]);
        const bool integer = it.kind == Int;
        double v = 0;
        bool ok;
        if (integer) {
            ok = ParseIntText(e->text(), &ivals[k]);
            // A double holds every int and float exactly, so one range check serves both kinds.
            v = ivals[k];
        } else {
            ok = ParseFloatText(e->text(), &fvals[k]);
            v = fvals[k];
        }
        // Both limits are allowed values: for 1..10, 10 passes and 11 is refused.
        if (ok && it.ranged && (v < it.lo || v > it.hi))
            ok = false;
        if (ok)
            continue;
        // This covers a value out of range as well as text that does not parse.
        if (OutOfReach(e)) { // nobody can correct it: its member keeps its value
            keep[k] = true;
            continue;
        }
        Refuse(e, integer, it.ranged, it.lo, it.hi);
        // Leaving before the second pass is what keeps all members unchanged, including those of
        // edits that already passed.
        return false;
    }
    // Combos, check boxes, radios and texts have nothing to check, so they are read only here,
    // once no refusal can follow.
    for (size_t k = 0; k < m_items.size(); ++k) {
        Item &it = m_items[k];
        switch (it.kind) {
        case Combo:
            *it.iv = static_cast<QComboBox *>(it.w[0])->currentIndex();
            break;
        case Check:
            *it.iv = static_cast<QCheckBox *>(it.w[0])->isChecked() ? 1 : 0;
            break;
        case Radios: {
            // Stays -1 when no button of the group is checked.
            int idx = -1;
            for (size_t i = 0; i < it.w.size(); ++i)
                if (static_cast<QRadioButton *>(it.w[i])->isChecked())
                    idx = int(i);
            *it.iv = idx;
            break;
        }
        case Float:
            if (!keep[k])
                *it.fv = fvals[k];
            break;
        case Int:
            if (!keep[k])
                *it.iv = ivals[k];
            break;
        case Text:
            *it.sv = static_cast<QLineEdit *>(it.w[0])->text().toStdString();
            break;
        }
    }
    return true;
}

// Not a full read: a member is written only when its edit reads as nearly zero. An edit showing
// "2.5" leaves its member alone, even if that holds another value.
void KvDdx::FillEmptyFields() {
    m_bUpdating = true;
    for (Item &it : m_items) {
        if (it.kind != Float)
            continue;
        auto *e = static_cast<QLineEdit *>(it.w[0]);
        // Text made of blanks alone counts as empty.
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
        float v = 0;
        // "0.000004" makes the member 0 while the edit keeps its text; a text that does not parse
        // changes nothing.
        if (ParseFloatText(e->text(), &v) && std::fabs(v) < 0.00001f)
            *it.fv = 0.0f;
    }
    m_bUpdating = false;
}
