// Speed of writing text to disk form (UTF-8 to GBK): 10 kB of Chinese text,
// and 10 kB in which every other character has no GBK form (a file read from
// another code page), which should take the same order of time.
#include "corekit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 10 kB of UTF-8 made of the given characters in turn.
std::string TenKb(std::initializer_list<const char *> chars) {
    std::string s;
    while (s.size() < 10000)
        for (const char *c : chars)
            s += c;
    return s;
}

void Convert(benchmark::State &state, const std::string &text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToGbk(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Utf8ToGbk10kGbkText(benchmark::State &state) {
    Convert(state, TenKb({"计", "算", "简", "图", "钢", "筋", "混", "凝"}));
}
BENCHMARK(BM_Utf8ToGbk10kGbkText)->Unit(benchmark::kMicrosecond);

// Thai, katakana middle dot, won sign, emoji: none has a GBK form.
void BM_Utf8ToGbk10kEveryOtherWithoutGbkForm(benchmark::State &state) {
    Convert(state, TenKb({"计", "ก", "算", "・", "简", "₩", "图", "😀"}));
}
BENCHMARK(BM_Utf8ToGbk10kEveryOtherWithoutGbkForm)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
