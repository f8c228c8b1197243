// The message window that corekit's tell_error writes to: a dock at the bottom
// of the main frame, hidden until a message arrives.
//   -1111  before a calculation's output: the window is cleared and shown;
//   -8899  after a project item was computed: the window is brought up to date;
//   -9999  after a lining iteration loop: nothing to show;
//   0, 1, 6 and the error codes: the text is added as lines and the window shows
//   itself (tell_error(0, " \n") shows it with an empty line).
#pragma once

#include <QDockWidget>

#include <string>

class QPlainTextEdit;

class CKvMessageWnd : public QDockWidget {
    Q_OBJECT
  public:
    explicit CKvMessageWnd(QWidget *parent = nullptr);
    ~CKvMessageWnd() override; // puts the previous message sink back

    void OnMessage(int code, const std::string &text);
    QString Text() const;
    void Clear();

  private:
    QPlainTextEdit *m_edit = nullptr;
};
