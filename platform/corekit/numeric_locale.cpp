/*
 * Puts the calling thread in the "C" numeric locale while the object lives, then restores the
 * previous locale.
 */
#include "corekit.h"

#include <locale.h>

CNumericLocale::CNumericLocale()
    : m_loc(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))),
      m_old(m_loc ? uselocale(static_cast<locale_t>(m_loc)) : locale_t(0)) {}

CNumericLocale::~CNumericLocale() {
    if (m_loc) {
        uselocale(static_cast<locale_t>(m_old));
        freelocale(static_cast<locale_t>(m_loc));
    }
}
