// Test helper: records every corekit message while alive, then restores the
// previous receiver and clears JS_ERROR_CODE.
#pragma once

#include "corekit.h"

#include <string>
#include <utility>
#include <vector>

class KvMessageRecorder {
  public:
    KvMessageRecorder() {
        old_ = SetMessageSink([this](int c, const std::string &t) { lines.emplace_back(c, t); });
    }
    ~KvMessageRecorder() {
        SetMessageSink(old_);
        JS_ERROR_CODE = 0;
    }
    KvMessageRecorder(const KvMessageRecorder &) = delete;
    KvMessageRecorder &operator=(const KvMessageRecorder &) = delete;

    std::vector<std::pair<int, std::string>> lines; // (code, text) in order

  private:
    KvMessageSink old_;
};
