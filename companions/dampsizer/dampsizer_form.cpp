#include "companions/dampsizer/dampsizer_form.h"

#include "corekit.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <cmath>

namespace {
// Chamber sizes beyond this are typing errors, not chambers.
constexpr double kMaxSizeMm = 50000;
} // namespace

CDampSizerForm::CDampSizerForm(QWidget *parent)
    : CCompanionForm(QStringLiteral("消波系统尺寸"), parent) {
    const KvWaveSizes d;
    AddField({"XBType", "消波系统级数 (1 一级, 2 二级)", "", double(d.type), 1, false, 2});
    AddField({"Width1", "第一扩散室净宽 b1", "mm", d.width1, 0, true, kMaxSizeMm});
    AddField({"Height1", "第一扩散室净高 h1", "mm", d.height1, 0, true, kMaxSizeMm});
    AddField({"Length1", "第一扩散室净长 l1", "mm", d.length1, 0, true, kMaxSizeMm});
    AddField({"Width2", "第二扩散室净宽 b2", "mm", d.width2, 0, true, kMaxSizeMm});
    AddField({"Height2", "第二扩散室净高 h2", "mm", d.height2, 0, true, kMaxSizeMm});
    AddField({"Length2", "第二扩散室净长 l2", "mm", d.length2, 0, true, kMaxSizeMm});
    AddField({"Hg2", "Hg2", "mm", d.hg2, 0, false, kMaxSizeMm});
    AddField({"Class", "防空地下室类别 (1 甲类, 2 乙类)", "", double(d.shelterClass), 1, false, 2});
    AddField({"ValveArea", "悬板活门通风面积 (0: 不验算)", "m²", d.valveArea, 0, false, 100});
    // An existing item's sizes, which the caller wrote, are the start; a new
    // item's caller gives none and the defaults stand. Sizes given but
    // missing or bad are named and asked about.
    SetCallerNotice(TakeCallerValues("XBXTCC", ExchangeKeys()), true);
}

std::vector<std::string> CDampSizerForm::ExchangeKeys() {
    std::vector<std::string> keys;
    for (const auto &kv : WaveExchangeKeys(KvWaveSizes()))
        keys.push_back(kv.first);
    return keys;
}

KvWaveSizes CDampSizerForm::Sizes() const {
    KvWaveSizes s;
    s.type = static_cast<int>(Value("XBType"));
    s.width1 = Value("Width1");
    s.height1 = Value("Height1");
    s.length1 = Value("Length1");
    s.width2 = Value("Width2");
    s.height2 = Value("Height2");
    s.length2 = Value("Length2");
    s.hg2 = Value("Hg2");
    s.shelterClass = static_cast<int>(Value("Class"));
    s.valveArea = Value("ValveArea");
    return s;
}

bool CDampSizerForm::CheckValues(std::string &message) {
    for (const char *key : {"XBType", "Class"})
        if (Value(key) != std::floor(Value(key))) {
            message =
                std::string(key == std::string("XBType") ? "消波系统级数" : "防空地下室类别") +
                " 应为 1 或 2";
            return false;
        }
    std::string failed;
    for (const KvSizeCheck &c : CheckWaveSizes(Sizes()))
        if (!c.ok)
            failed += c.text + "\n    " + c.value + "\n";
    if (failed.empty())
        return true;
    // The code's rules are recommendations: the engineer may keep the sizes,
    // and the book says which check they fail.
    const int answer = KvMessageBox("以下验算不满足:\n" + failed + "\n是否仍然采用这些尺寸?",
                                    windowTitle().toStdString(), MB_YESNO | MB_ICONQUESTION);
    return answer == IDYES; // No: back to the form, no further message
}

bool CDampSizerForm::Write() {
    return WriteWaveSizing(Sizes(), ResolveToolOutputPath("KSJSS", "XBJSS.txt"));
}
