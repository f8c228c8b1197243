// CPU time of the whole process, every thread's included, so that work moved
// onto other threads still shows in a benchmark's figures.
#pragma once

#include <ctime>

inline double KvProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
