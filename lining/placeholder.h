// Stand-in for a lining shape whose class is not built yet: it keeps the
// shape's parameter lines of the section file unchanged (so a file read and
// written again loses nothing) and refuses to calculate with a message.
#pragma once

#include "lining/lining.h"

#include <string>
#include <vector>

class CLiningPlaceholder : public CLining {
  public:
    // name: the section type's name; ownLines: the shape's parameter lines
    // after the base line in the section file.
    CLiningPlaceholder(const char *name, int ownLines) : m_name(name), m_ownLines(ownLines) {}

    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override; // -1 after tell_error 201
    int DrawOutline(CBase_SGT *pen) override;
    int DrawGroutLoads(CBase_SGT *pen) override;
    int GetBoundRect(CFRect *rect) override; // a unit square

    const std::string &Name() const { return m_name; }
    const std::vector<std::string> &RawLines() const { return m_lines; }

  private:
    std::string m_name;
    int m_ownLines;
    std::vector<std::string> m_lines; // as read, without line ends
};
