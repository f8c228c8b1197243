// Test helper: records the message boxes shown while alive (answered OK).
#pragma once

#include "winapi.h"

#include <string>
#include <vector>

// Collects message box texts in the order shown by swapping in its own responder, then reinstates
// the previous one on destruction.
class ShellBoxRecorder {
  public:
    ShellBoxRecorder() {
        old_ = SetKvResponder([this](const KvQuestion &q) {
            boxes.push_back(q.text);
            KvAnswer a;
            a.button = IDOK;
            return a;
        });
    }
    ~ShellBoxRecorder() { SetKvResponder(old_); }
    // The installed lambda captures this, so the object must stay put.
    ShellBoxRecorder(const ShellBoxRecorder &) = delete;
    ShellBoxRecorder &operator=(const ShellBoxRecorder &) = delete;
    std::vector<std::string> boxes;

  private:
    KvResponder old_;
};
