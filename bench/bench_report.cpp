// Speed of a calculation book: a 100-page text report with 50 drawings
// converted to RTF, opened in the report view and expanded (target < 0.5 s).
// The drawings are drawn and encoded on several threads: process_cpu_ms is the
// CPU time of all of them, the benchmark's own CPU time that of this thread.
#include "app/bbview_kv.h"
#include "app/report_convert.h"
#include "bench_cpu.h"
#include "corekit_qt/rtf_picture.h"
#include "program/process_settings.h"
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A reinforcement-drawing-like sheet: a frame, bars, dimension lines, texts.
void WriteDrawing(const std::string &path, int k) {
    DXF d;
    d.New_MemDxf();
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    for (int i = 0; i < 60; ++i) {
        float x = i * 100.0f;
        // k lengthens the lines, from 3000 in d0.dxf to 3049 in d49.dxf, so that no two of the
        // fifty sheets are identical.
        d.Write_Line(x, 0, 0, x, 3000 + k, 0, 0, nullptr, "1", nullptr);
        d.Write_Circle(x, 1500, 0, 20, 0, nullptr, "3", nullptr);
    }
    for (int i = 0; i < 30; ++i)
        d.Write_Text(i * 200.0f, -400, 0, 150, 0, "Φ12@200 配筋", "HZ", nullptr, nullptr, nullptr);
    d.Write_MemDxf_To_File(path.c_str());
}

std::string MakeReport() {
    std::string text;
    int drawing = 0;
    for (int page = 0; page < 100; ++page) {
        for (int line = 0; line < 50; ++line)
            text += "    第" + std::to_string(page * 50 + line) +
                    "行  M=125.300kN.m/m  As=1256mm2/m  ρ=0.63%  满足规范要求\n";
        // Even pages carry a drawing and odd ones a styled note. Pages 0, 2 and so on to 98 name
        // d0.dxf to d49.dxf, page 6 for example d3.dxf; these are just the fifty files
        // BM_ConvertOpenExpand writes, so a change to the page count or to this test needs a
        // matching change there.
        if (page % 2 == 0) {
            text += "\n";
            text += kScriptBegin;
            text += "InsertDxf=d" + std::to_string(drawing++) + ".dxf";
            text += kScriptEnd;
            text += "\n";
        } else {
            text += kScriptBegin;
            text += "TextStyle=255,1.500000           注意：超筋";
            text += kScriptEnd;
            text += "\n";
        }
    }
    return text;
}

void BM_ConvertOpenExpand(benchmark::State &state) {
    fs::path dir = fs::temp_directory_path() / "kv_bench_report";
    fs::create_directories(dir);
    G_strWorkPath = dir.string() + "/";
    for (int k = 0; k < 50; ++k) {
        std::string name = std::to_string(k);
        name.insert(0, 1, 'd');
        name += ".dxf";
        WriteDrawing((dir / name).string(), k);
    }
    // Built as UTF-8 and turned into GBK once, ahead of the loop, so neither step is timed.
    const std::string report = Utf8ToGbk(MakeReport());
    InstallRtfPictureRenderer();
    CBbView_KV view;
    const std::string path = (dir / "book.rtf").string();
    double convertMs = 0, openMs = 0, expandMs = 0, cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The conversion gets a single path, and the view then opens that same path, so the plain
        // text has to be put back before each pass; without this the second pass would convert the
        // result of the first. The pause keeps the write out of the measured time.
        KvWriteBinaryFile(path, report);
        state.ResumeTiming();
        const double cpu0 = KvProcessCpuMs();
        // Neighbouring spans share a time stamp, so the three add up to t3 - t0 with no gap. The
        // order is fixed: the view opens what the conversion left, and the scripts are expanded in
        // the opened document.
        auto t0 = std::chrono::steady_clock::now();
        ConvertTextReportToRtf(path.c_str());
        auto t1 = std::chrono::steady_clock::now();
        view.OpenReportFile(path.c_str());
        auto t2 = std::chrono::steady_clock::now();
        view.ExpandScripts();
        auto t3 = std::chrono::steady_clock::now();
        cpuMs += KvProcessCpuMs() - cpu0;
        convertMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        openMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        expandMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
        benchmark::DoNotOptimize(view.document()->characterCount());
    }
    // Means over the iterations.
    const auto mean = [](double v) {
        // The library divides the sum by the iteration count: 900 ms over the 3 passes is shown as
        // 300.
        return benchmark::Counter(v, benchmark::Counter::kAvgIterations);
    };
    state.counters["convert_ms"] = mean(convertMs);
    state.counters["open_ms"] = mean(openMs);
    state.counters["expand_ms"] = mean(expandMs);
    state.counters["process_cpu_ms"] = mean(cpuMs);
    fs::remove_all(dir);
}
BENCHMARK(BM_ConvertOpenExpand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

KV_PROGRAM_BENCHMARK_MAIN()
