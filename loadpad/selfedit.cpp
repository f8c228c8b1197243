// Validating edit field: the rules and the keystroke check.
#include "selfedit.h"

#include "layoutkit_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

// An empty string passes, which is what lets Decimal accept "12." with nothing after the point.
bool AllDigits(const std::string &s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Unsigned decimal with at most intDigits before and decDigits after the point.
bool Decimal(const std::string &t, size_t intDigits, size_t decDigits) {
    // The length test is only a first bound: "12345.6" fits the 4+2+1 characters of a 4.2 field
    // and is refused below for its five leading digits.
    if (t.empty() || t.size() > intDigits + decDigits + 1 || t[0] == '.')
        return false;
    // A leading zero must stand alone or precede the point: "0" and "0.5" pass, "05" does not.
    if (t.size() > 1 && t[0] == '0' && t[1] != '.')
        return false;
    const size_t dot = t.find('.');
    if (dot != std::string::npos && t.find('.', dot + 1) != std::string::npos)
        return false;
    const std::string before = t.substr(0, dot),
                      after = dot == std::string::npos ? "" : t.substr(dot + 1);
    return AllDigits(before) && AllDigits(after) && before.size() <= intDigits &&
           after.size() <= decDigits;
}

// One item of a spacing list: value[*count].
bool ListItem(const std::string &t) {
    // Reads t[0] unchecked, so the item must not be empty; List passes only non-empty runs between
    // spaces.
    if (t[0] == '.')
        return false;
    if (t.size() > 1 && t[0] == '0' && t[1] != '.')
        return false;
    const size_t star = t.find('*');
    if (star == 0 || (star != std::string::npos && t.find('*', star + 1) != std::string::npos))
        return false;
    const size_t dot = t.find('.');
    if (dot != std::string::npos &&
        (t.find('.', dot + 1) != std::string::npos || (star != std::string::npos && dot > star)))
        return false;
    // npos is the largest size_t, so min picks whichever mark exists, and npos remains only when
    // there is neither.
    const size_t first = std::min(dot, star);
    if ((first == std::string::npos ? t.size() : first) > 3)
        return false;
    // The difference counts the point itself, so 4 means three decimals: in "6.125*3" it is 5 - 1
    // = 4.
    if (dot != std::string::npos && (star == std::string::npos ? t.size() : star) - dot > 4)
        return false;
    // The star is counted too, leaving at most two count digits; a bare "6*" passes, so the count
    // can still be typed.
    if (star != std::string::npos && t.size() - star > 3)
        return false;
    return true;
}

bool List(const std::string &t) {
    for (char c : t)
        if (c != ' ' && !(c >= '0' && c <= '9') && c != '.' && c != '*')
            return false;
    size_t p = 0;
    bool any = false;
    while (p < t.size()) {
        p = t.find_first_not_of(' ', p);
        if (p == std::string::npos)
            break;
        const size_t e = std::min(t.find(' ', p), t.size());
        if (!ListItem(t.substr(p, e - p)))
            return false;
        // Stays false for a text of spaces alone, which is therefore refused.
        any = true;
        p = e;
    }
    return any;
}

} // namespace

EditRule RuleOfInputType(int t) {
    switch (t) {
    case 2:
        return kRuleList;
    case 3:
        return kRuleDecimal4_2;
    case 4:
        return kRuleDigits4;
    case 6:
        return kRuleSigned4_2;
    case 8:
        return kRuleDecimal10_2;
    default:
        return kRuleFree;
    }
}

// Runs after each typed character, so unfinished entries such as "-" or "12." must pass or they
// could never be completed.
int CheckEditText(const std::string &t, EditRule rule) {
    if (t.empty())
        return 0;
    switch (rule) {
    case kRuleDigits4:
        return t.size() <= 4 && AllDigits(t);
    case kRuleDecimal4_2:
        return Decimal(t, 4, 2);
    case kRuleDecimal10_2:
        return Decimal(t, 10, 2);
    case kRuleSigned4_2:
        if (t[0] == '+' || t[0] == '-')
            return t.size() == 1 || Decimal(t.substr(1), 4, 2);
        return Decimal(t, 4, 2);
    case kRuleList:
        return List(t);
    default:
        return 1;
    }
}

Cselfedit::Cselfedit(unsigned style, QWidget *parent)
    : QLineEdit(parent), m_nInputType(static_cast<unsigned short>(style & 0xFFFF)) {}

void Cselfedit::keyPressEvent(QKeyEvent *e) {
    // Must be read before the base class handles the key, as it is the text to go back to.
    const QString kept = text();
    m_nRule = RuleOfInputType(m_nInputType);
    const QString typed = e->text();
    // Ctrl+X and Ctrl+V carry no printable text, so the character test below would miss them.
    const bool cutOrPaste = e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste);
    const bool character =
        !typed.isEmpty() && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F;
    QLineEdit::keyPressEvent(e);
    if (e->key() == Qt::Key_Backspace || !(character || cutOrPaste))
        return;
    // An empty text fails under each rule, so a keyboard cut of the whole content is put back as
    // well.
    if (!CheckEditText(text().toStdString(), EditRule(m_nRule))) {
        QApplication::beep();
        setText(kept);
        setCursorPosition(int(kept.size()));
    }
}

QLineEdit *CreateEditControl(const char *className, unsigned style, QWidget *parent) {
    if (!className || strcasecmp(className, "Cselfedit") != 0)
        return nullptr;
    // With a null parent the caller owns the field.
    return new CParsedEditExported(style, parent);
}

// Installs the factory only if none is set, then creates a parentless field to see which class it
// yields; being a widget, it needs a running QApplication.
bool Cselfedit::RegisterControlClass() {
    LayoutHost &h = TheLayoutHost();
    if (!h.makeEdit)
        h.makeEdit = [](int inputType, QWidget *parent) {
            return CreateEditControl("Cselfedit", unsigned(inputType), parent);
        };
    // a class of that name already there counts when it makes our fields
    QLineEdit *probe = h.makeEdit(5, nullptr);
    const bool ours = dynamic_cast<Cselfedit *>(probe) != nullptr;
    delete probe;
    return ours;
}
