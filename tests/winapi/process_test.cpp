// External programs start from an argument list, never a shell, and their exit status comes back.
#include "winapi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

TEST(RunAndWait, ExitCodesComeBack) {
    KvRunResult ok = KvRunAndWait("/bin/true", {});
    EXPECT_TRUE(ok.started);
    EXPECT_FALSE(ok.crashed);
    EXPECT_EQ(ok.exitCode, 0);

    KvRunResult three = KvRunAndWait("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(three.started);
    EXPECT_EQ(three.exitCode, 3);

    // The shell kills itself by its own process id, so it counts as started and crashed; no exit
    // code is checked here.
    KvRunResult killed = KvRunAndWait("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_TRUE(killed.crashed);
}

TEST(RunAndWait, MissingProgramIsReportedNotStarted) {
    KvRunResult r = KvRunAndWait("/no/such/spanload", {});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());
    // The ready-wait variant reports a missing program through its plain false result.
    EXPECT_FALSE(KvRunAndWaitForReady("/no/such/barpick", {}));
}

TEST(RunAndWait, ArgumentsReachTheProgramWholeAndUnexpanded) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/work dir";
    // The directory name holds a blank, so this step already needs the argument to arrive whole.
    ASSERT_EQ(KvRunAndWait("/bin/mkdir", {dir}).exitCode, 0);
    // A work path with blanks, ';' and '$': one argument each, nothing run by a shell.
    const std::string tricky = "/home/a b;touch pwned $HOME `id`";
    // The "sh" after the script fills $0, which makes the tricky text $1 and "8311" $2, so $#
    // prints 2. The relative out.txt lands in the directory given last.
    KvRunResult r =
        KvRunAndWait("/bin/sh",
                     {"-c", "printf '%s\\n' \"$#\" \"$1\" \"$2\" > out.txt; pwd >> out.txt", "sh",
                      tricky, "8311"},
                     dir);
    ASSERT_EQ(r.exitCode, 0);
    std::ifstream in(dir + "/out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "2\n" + tricky + "\n8311\n" + dir + "\n"); // ran in workdir
    // Had a shell run the text after ';', touch would have left this file in the work directory.
    std::ifstream pwned(dir + "/pwned");
    EXPECT_FALSE(pwned.good());
}

TEST(RunAndWait, ReadyWaitLetsTheProgramRunOn) {
    QTemporaryDir tmp;
    const std::string flag = tmp.path().toStdString() + "/done";
    ASSERT_TRUE(KvRunAndWaitForReady("/bin/sh", {"-c", "sleep 0.2; : > \"$0\"", flag}));
    // Polls for up to 100 pauses of 0.05 s, about five seconds, against the child's 0.2 s sleep.
    // Waiting here also keeps the temporary directory alive until the child has written its flag.
    for (int i = 0; i < 100 && !std::ifstream(flag).good(); ++i)
        KvRunAndWait("/bin/sleep", {"0.05"});
    EXPECT_TRUE(std::ifstream(flag).good());
}

} // namespace
