// What this user sees of a process: gone, running this program or another, or
// hidden by /proc (hidepid); its start time, no later than now.
#include "../support/file_seam.h"
#include "winapi/process_seen.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A child that runs until killed: a copy of this program, or /bin/sleep.
pid_t Start(bool other) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (other)
            ::execl("/bin/sleep", "sleep", "60", static_cast<char *>(nullptr));
        ::pause();
        ::_exit(0);
    }
    ::usleep(100000); // its exec done
    return pid;
}

void Stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}
} // namespace

TEST(ProcessSeen, TellsGoneRunningOursOrOtherAndHidden) {
    kv_seam::Scope seam;
    const long long now = static_cast<long long>(std::time(nullptr));
    const pid_t ours = Start(false), other = Start(true);
    const KvProcessSeen a = KvSeeProcess(ours), b = KvSeeProcess(other);
    EXPECT_EQ(a.state, KvProcessState::Runs);
    EXPECT_EQ(a.program, KvProgramSeen::Ours);
    EXPECT_EQ(a.owner, ::geteuid());
    EXPECT_GE(a.startTime, now - 5); // started just now: the slack of whole seconds
    EXPECT_LE(a.startTime, now + 5);
    EXPECT_EQ(b.state, KvProcessState::Runs);
    EXPECT_EQ(b.program, KvProgramSeen::Other);
    kv_seam::FailStat("/proc/" + std::to_string(ours), ENOENT); // as hidepid shows it
    EXPECT_EQ(KvSeeProcess(ours).state, KvProcessState::Hidden);
    EXPECT_EQ(KvSeeProcess(ours).startTime, -1);
    kv_seam::Reset();
    Stop(ours);
    Stop(other);
    EXPECT_EQ(KvSeeProcess(ours).state, KvProcessState::Gone);
    EXPECT_EQ(KvSeeProcess(0).state, KvProcessState::Gone);
}
