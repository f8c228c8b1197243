// Numbers of reports and drawings are written in the C locale whatever the
// user's locale (the Qt application takes the user's LC_NUMERIC).
#pragma once

#include <locale.h>

namespace kvmembers {

class CNumericLocale {
  public:
    CNumericLocale()
        : m_loc(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))),
          m_old(m_loc ? uselocale(m_loc) : locale_t(0)) {}
    ~CNumericLocale() {
        if (m_loc) {
            uselocale(m_old);
            freelocale(m_loc);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

  private:
    locale_t m_loc;
    locale_t m_old;
};

} // namespace kvmembers
