// Whole writes and reads on a descriptor: a short write or read goes on where it stopped, and a
// call interrupted by a signal is made again. Neither syncs: a caller that needs its bytes on the
// disk calls fsync itself.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include <sys/types.h>

// Closes fd where it is open and marks it closed (-1).
void KvCloseFd(int &fd);

// Reads every event queued on the non-blocking inotify descriptor fd, handing each to `each` in
// order; a read interrupted by a signal is made again. False where a read failed other than for
// want of events (the watch can no longer tell).
struct inotify_event;
bool KvDrainInotify(int fd, const std::function<void(const inotify_event &e)> &each);

// Writes all of data from the descriptor's position. False with errno when a write fails, or
// with EIO when one writes nothing (a device that takes no more bytes would loop for ever).
bool KvWriteWholeFd(int fd, const std::string &data);

// Writes n bytes of p at offset `at`, the descriptor's position untouched. False with errno as
// KvWriteWholeFd.
bool KvWriteAtFd(int fd, const char *p, std::size_t n, off_t at);

// Reads from the descriptor's position to the end of the file into out. False with errno when a
// read fails, or with EFBIG when more than `limit` bytes are there (out then holds limit + 1 of
// them).
bool KvReadWholeFd(int fd, std::string &out,
                   std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

// What a probe of the OS lock (flock) of fd's file finds, asked from fd's own open file: Free (a
// shared lock got, and let go at once), Held (another open file holds it), or Unknown (the file
// system keeps no OS locks, or another error, left in errno).
enum class KvOsLockSeen { Free, Held, Unknown };
KvOsLockSeen KvProbeOsLock(int fd);

// Up to n bytes of the file from offset `at` into out (fewer where the file ends first), the
// descriptor's position untouched. False with errno when a read fails.
bool KvReadAtFd(int fd, off_t at, std::size_t n, std::string &out);
