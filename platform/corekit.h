// corekit: the general engineering library — messages, work-directory files,
// line reading and scanning, geometry, record base, report script items,
// drawing model and RTF writer. No Qt here.
//
// Text inside the program is UTF-8; files on disk are GBK. Conversion happens
// only in the file layer of this library.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// ---------------------------------------------------------------- globals
extern std::string G_strWorkPath; // work directory, always ends in '/'
extern std::string G_strExePath;  // directory of the program, ends in '/'
extern std::string G_strHuxPath;  // CAD insertion location (read-only setting)
extern int G_guifan;              // design-code year in force: 2010, 2002, 2008, 89, 96
extern float G_HightText;         // default text height of drawings
extern int JS_ERROR_CODE;         // non-zero stops a calculation run
extern int JS_OpenFileNum;        // files opened through open_file not yet closed

// ---------------------------------------------------------------- GBK
// Conversion between UTF-8 (inside) and GBK / code page 936 (on disk).
// Invalid input bytes never fail: they become U+FFFD (to UTF-8) or '?' (to GBK).
std::string GbkToUtf8(const std::string &gbk);
std::string Utf8ToGbk(const std::string &utf8);

// ---------------------------------------------------------------- messages
// Codes: 301 fatal, 201 data error / end notice, 210 member design, 101 singular
// system (these four set JS_ERROR_CODE); 0 plain line, 1 progress, 6 notice;
// -1111 before a calculation's output, -8899 refresh, -9999 after an iteration loop.
void tell_error(int code, const char *text);
void tell_error1(int code, const char *format, ...);

// Receiver of every message; the message window installs one, tests a recorder.
using KvMessageSink = std::function<void(int code, const std::string &text)>;
KvMessageSink SetMessageSink(KvMessageSink sink); // returns the previous sink

// ---------------------------------------------------------------- more parts
#include "corekit/dxf.h"
#include "corekit/rtf.h"
