// Test helper: runs a test under one design-code year (G_guifan) with
// JS_ERROR_CODE cleared; restores the previous year and clears JS_ERROR_CODE
// again when it ends.
#pragma once

#include "corekit.h"

#include "messages.h"

class KvCodeYear {
  public:
    explicit KvCodeYear(int year) : old_(G_guifan) {
        G_guifan = year;
        JS_ERROR_CODE = 0;
    }
    ~KvCodeYear() {
        G_guifan = old_;
        JS_ERROR_CODE = 0;
    }
    KvCodeYear(const KvCodeYear &) = delete;
    KvCodeYear &operator=(const KvCodeYear &) = delete;

  private:
    int old_;
};

// The same, recording every message sent meanwhile (msgs.lines: code, text).
struct KvCodeYearMessages {
    explicit KvCodeYearMessages(int year) : year(year) {}
    KvCodeYear year;
    KvMessageRecorder msgs;
};
