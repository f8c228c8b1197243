// KvDdx: data exchange between a dialog's controls and its members, the one
// road every dialog uses to read and show its values.
//
// Reading (UpdateData(true)) is all or nothing: every bound control is parsed
// and range-checked first; the first one that fails gets its message (with the
// range, for a ranged field), the focus and its text selected, and no member
// changes. Empty text, NaN, infinities and exponents are never numbers here.
// A control the user cannot see or change (hidden or disabled) is never refused:
// when its text does not read, its member keeps its value.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

class KvDdx {
  public:
    // Combo selection index (−1 none); writing −1 clears the selection.
    void BindCombo(QComboBox *c, int *v);
    // Check box: 1 checked, 0 not.
    void BindCheck(QCheckBox *c, int *v);
    // Radio group: index of the checked button (−1 none).
    void BindRadios(std::vector<QRadioButton *> group, int *v);
    // A real-number edit; `ranged` refuses values outside lo..hi.
    void BindFloat(QLineEdit *e, float *v, bool ranged = false, float lo = 0, float hi = 0);
    // An integer edit; `ranged` refuses values outside lo..hi.
    void BindInt(QLineEdit *e, int *v, bool ranged = false, int lo = 0, int hi = 0);
    // A free text edit.
    void BindText(QLineEdit *e, std::string *v);
    // Changes the range of a bound integer or real edit (for limits that follow
    // other values, such as a current span within the span count).
    void SetRange(QLineEdit *e, double lo, double hi);

    // Controls into the members (true) or members into the controls (false).
    // Reading returns false, with the message shown and no member changed,
    // when an edit holds no valid value.
    bool UpdateData(bool save);
    // The real-number member behind an edit (null when not bound as one).
    float *MemberOf(QLineEdit *e) const;
    // True when the edit holds no text; its real-number member then becomes 0.
    bool ZeroIfEmpty(QLineEdit *e) const;
    // Every bound real-number edit whose text is empty gets "0"; a value below
    // 0.00001 in magnitude becomes 0.
    void FillEmptyFields();
    // True while members are being written into the controls.
    bool Updating() const { return m_bUpdating; }

    // Shows the refusal of a value for the edit (the range message when lo <= hi,
    // else the not-a-number message of its kind), focuses it and selects its text.
    static void Refuse(QLineEdit *e, bool integer, bool ranged, double lo, double hi);

  private:
    enum Kind { Combo, Check, Radios, Float, Int, Text };
    struct Item {
        Kind kind;
        std::vector<QWidget *> w;
        int *iv = nullptr;
        float *fv = nullptr;
        std::string *sv = nullptr;
        bool ranged = false;
        double lo = 0, hi = 0;
    };
    Item *Find(QLineEdit *e);
    std::vector<Item> m_items;
    bool m_bUpdating = false;
};

// Parses a number as the dialogs read it: C locale, blanks around allowed, a
// sign, digits and one point; no exponent, NaN or infinity; within float range.
// *out is written only on success.
bool ParseFloatText(const QString &text, float *out);
// Parses an integer: blanks around allowed, an optional sign and digits, within
// the int range. *out is written only on success.
bool ParseIntText(const QString &text, int *out);
// The message shown for a value outside lo..hi ("请输入一个在 lo 和 hi 之间的整数。"
// or "…之间的数字。"); limits are written without exponent or trailing zeros.
std::string KvDdxRangeMessage(bool integer, double lo, double hi);

// One list of (dialog member, record field) pairs serves both directions of a
// dialog's exchange with its record, so that no field is copied one way only:
// toDialog copies record → members, else members → record. Members of another
// type convert (a record's integer shown in a real-number edit is truncated
// towards zero on its way back); arrays go element by element.
struct KvFieldSync {
    bool toDialog;
    template <class M, class F> void operator()(M &member, F &field) const {
        if (toDialog)
            member = static_cast<M>(field);
        else
            field = static_cast<F>(member);
    }
    template <class M, class F, std::size_t N>
    void operator()(M (&member)[N], F (&field)[N]) const {
        for (std::size_t i = 0; i < N; ++i)
            (*this)(member[i], field[i]);
    }
};
