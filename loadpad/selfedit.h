// The validating edit field "Cselfedit": the input type (2…8) picks a rule,
// and a typed character (or a cut or paste by keyboard) that would leave a
// text the rule refuses is undone with a beep. Backspace is never checked.
#pragma once

#include <QLineEdit>
#include <string>

enum EditRule {
    kRuleNone = 0,
    kRuleList, // input type 2: "6.6*3 4.5": values up to 999.999, each with an optional "*count" up
               // to 99
    kRuleDecimal4_2,  // 3: unsigned, at most 4 digits before and 2 after the point
    kRuleDigits4,     // 4: at most 4 digits
    kRuleFree,        // 5: any text
    kRuleSigned4_2,   // 6: an optional sign, then a decimal 4.2 (a sign alone is accepted)
    kRuleDecimal10_2, // 8: unsigned, at most 10 digits before and 2 after the point
};

// The rule of an input type; types without a rule of their own are free.
EditRule RuleOfInputType(int inputType);
// 1 when the text is acceptable under the rule, else 0. An empty text never is.
int CheckEditText(const std::string &text, EditRule rule);

class Cselfedit : public QLineEdit {
  public:
    // style: the input type in its low 16 bits, as a dialog template gives it
    explicit Cselfedit(unsigned style, QWidget *parent = nullptr);
    int InputType() const { return m_nInputType; }
    // Makes the class available to every dialog (the editor's too); true when
    // the name "Cselfedit" then creates fields of this class.
    static bool RegisterControlClass();

  protected:
    void keyPressEvent(QKeyEvent *e) override;

  private:
    int m_nRule = kRuleNone;
    unsigned short m_nInputType = 0;
};

// The object made for each field created by the class name.
class CParsedEditExported : public Cselfedit {
  public:
    using Cselfedit::Cselfedit;
};

// A field of a registered edit class by name (names compare without regard
// to case); null for an unknown class.
QLineEdit *CreateEditControl(const char *className, unsigned style, QWidget *parent);
