#include "loads/ui/kuosan_cmd.h"

#include "app/kvids.h"
#include "loads/kuosan.h"

KvWaveEliminationModule KuoSanModule(CKuoSanData &record) {
    KvWaveEliminationModule m;
    m.record = &record;
    m.takeSizes = [&record] { return record.TakeExchangeSizes() != 0; };
    m.writeCalcBook = [&record] { record.WriteCalcBook(); };
    m.drawSketch = [&record] { record.DrawSketch(); };
    m.sizes = [&record] {
        return std::vector<std::pair<std::string, std::string>>{
            {"XBType", KvFormat("%d", record.XBType)},
            {"Width1", KvFormat("%f", record.Width1)},
            {"Height1", KvFormat("%f", record.Height1)},
            {"Length1", KvFormat("%f", record.Length1)},
            {"Width2", KvFormat("%f", record.Width2)},
            {"Height2", KvFormat("%f", record.Height2)},
            {"Hg2", KvFormat("%f", record.Hg2)},
            {"Length2", KvFormat("%f", record.Length2)}};
    };
    return m;
}

void RegisterWaveEliminationCommand() {
    RegisterCalcCommand(kvid::ID_CALC_WAVE_ELIM, [](CMainFrame &frame) {
        KvCalcWaveElimination(frame, KuoSanModule(G_KuoSanData));
    });
}
