// Test helper: a FILE* in memory that captures what a writer puts into it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

class KvMemFile {
  public:
    KvMemFile() : fp(open_memstream(&buf_, &len_)) {}
    ~KvMemFile() {
        if (fp)
            std::fclose(fp);
        std::free(buf_);
    }
    KvMemFile(const KvMemFile &) = delete;
    KvMemFile &operator=(const KvMemFile &) = delete;

    // Everything written so far.
    std::string Text() {
        std::fflush(fp);
        return std::string(buf_, len_);
    }
    FILE *fp = nullptr;

  private:
    char *buf_ = nullptr;
    size_t len_ = 0;
};
