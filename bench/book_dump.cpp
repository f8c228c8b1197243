// Writes the calculation book of every module's default item into the
// directory given as the argument, by the roads the dialogs take (see
// bench_books.h), and the whole-project book "BaoBiao.RTF" of a project with
// one such item of every type, built in the report view. Two builds' books are
// then compared byte for byte (scripts/compare_books.sh).
#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "bench_books.h"
#include "corekit_qt/rtf_picture.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallRtfPictureRenderer();
    std::filesystem::create_directories(argv[1]);
    G_strWorkPath = std::filesystem::absolute(argv[1]).string() + "/";
    G_guifan = 2010;
    SetMessageSink([](int, const std::string &) {});
    using namespace kvbench;
    Slab("SLAB");
    Wall("WALL");
    Column("COLUMN");
    Beam("BEAM");
    DoorFrame("DOORFRAME");
    ContinuousBeam("LXL");
    CrossBeams("JZL");
    FlatSlab("WLLG");
    RigidFrame("GJ");
    RectShell("SHELL1");
    HexShell("SHELL2");
    CircShell("SHELL3");
    Lining("LINING");
    DoorWall("MKQ");
    MakeProject(std::filesystem::path(G_strWorkPath) / "exe");
    CBbView_KV view;
    return CBbFrameReport().OnMakeReport(&view) == 1 ? 0 : 1;
}
