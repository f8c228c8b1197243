#include "program/process_settings.h"

#include <malloc.h>

// The grid solver's sparse factorisation runs its OpenMP regions small (one
// supernode's scatters and copies, about 10^5 of them in a 30 × 30-span grid),
// and the end of each wakes the team's barrier by a system call even for a
// team of one. This program solves on one core: every region runs on the
// calling thread, as the one thread of its team (outside a team the runtime's
// thread number is 0 of 1, so each region's loop does all its iterations).
// Defined in the program, this replaces the runtime's entry for the process.
// Measured with bench_jzl's 30 × 30 × 10 grid on a machine loaded by other
// builds (load average about 40 on 8 cores): 1.7 s of CPU per solve with both
// settings; with neither, one solve had not finished after 60 s, the team's
// threads and wake-ups competing with the load.
extern "C" void GOMP_parallel(void (*body)(void *), void *data, unsigned, unsigned) {
    body(data);
}

// A page touched for the first time costs a fault, and on a virtual machine a
// dear one: faulting in the few hundred megabytes of one large solve took
// longer than its arithmetic. Memory freed by one solve is kept for the next:
// large blocks come from the heap instead of separate mappings, and the free
// top of the heap is not given back (after the largest grid the program keeps
// about 400 MB). On a quiet machine, with memory kept, the first solve of
// that grid in a process took 1.2–1.8 s and the later ones, reusing it,
// 1.2–1.5 s.
void KvApplyProcessSettings() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
