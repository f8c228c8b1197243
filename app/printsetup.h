// 打印设置: the printer and page chosen in the page set-up dialog, kept for
// every later print and preview job of the report and drawing views until the
// program ends (nothing of it is saved).
#pragma once

class QPrinter;
class QWidget;

// Command 57606: the page set-up dialog on the kept choice; OK keeps what was
// chosen. Returns IDOK or IDCANCEL.
int KvPrintSetup(QWidget *parent);
// A new job's printer takes the kept choice (nothing before a set-up).
void KvApplyPrintSetup(QPrinter &printer);
// Forgets the choice: jobs use the system's default printer and page again.
void KvResetPrintSetup();
