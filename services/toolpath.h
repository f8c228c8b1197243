// External programs beside the main program — the companion programs of rebar
// selection, wave-elimination sizing, span loads and lining loads — and the
// files they leave. "toolhub.ini" in the program directory may name others.
//
// A companion answers through sections of the exchange file (corekit's
// KvExchangeFilePath) and ends with one of the exit statuses below. A caller
// clears the sections it imports before it starts the program, or writes its
// own values there for the program to start from, and takes them back only
// after an answer (RunExchangeProgram).
#pragma once

#include <string>
#include <vector>

// Exit statuses of the companion programs.
constexpr int kToolWritten = 0;   // values written into the exchange file
constexpr int kToolCancelled = 1; // cancelled by the user: nothing written
constexpr int kToolRefused = 2;   // the values given were refused: nothing written
// Not an exit status: the user stopped the program from the wait window.
constexpr int kToolStopped = -2;

// Full path of a feature's program or file: "toolhub.ini" in the program
// directory, section "toolhub", `key`; a missing key or the value "default"
// (any case, blanks around ignored) gives the program directory + `builtinName`,
// any other value the program directory + that value.
std::string ResolveToolPath(const std::string &key, const std::string &builtinName);

// The same rule for a file that a companion writes (the sizing program's
// calculation book, key "KSJSS"): the default lies beside the exchange file,
// which is writable also when the program directory is not; a named file
// stays relative to the program directory.
std::string ResolveToolOutputPath(const std::string &key, const std::string &builtinName);

// Resolves the key, starts the program (no arguments, current directory) and
// waits until it ends: 1, and *exitStatus := its exit status (-1 when it
// crashed, kToolStopped when the user stopped it). When it cannot be started:
// tell_error 301 "荷载程序运行错误！", 0, and *exitStatus := -1.
int RunLoadProgramAndWait(const std::string &builtinName, const std::string &key,
                          int *exitStatus = nullptr);

// What becomes of the imported sections before the program starts: deleted,
// or kept because the caller has just written its own values there for the
// program to start from (the exit status alone then tells a fresh answer).
enum class KvImportSections { Delete, Keep };

// The road of a caller that imports sections of the exchange file: deletes
// `sections` from the exchange file (unless `before` keeps them), runs the
// program as RunLoadProgramAndWait (a failed start reported with
// `startError`, code 301) and tells:
//   1  the program ended with kToolWritten and left a key in one of `sections`;
//   0  it ran but left nothing to import (cancelled, refused, crashed): the
//      caller keeps its values;
//  -1  it could not be started;
//  kToolStopped  the user stopped it from the wait window: nothing to import,
//      and the caller leaves its item as it was and says so (TellToolStopped).
// *exitStatus as RunLoadProgramAndWait.
int RunExchangeProgram(const std::string &builtinName, const std::string &key,
                       const std::vector<std::string> &sections, const char *startError,
                       int *exitStatus = nullptr,
                       KvImportSections before = KvImportSections::Delete);

// Tells the user that `program` (its name in the caller's words) was stopped
// and nothing of it was taken.
void TellToolStopped(const std::string &program);
