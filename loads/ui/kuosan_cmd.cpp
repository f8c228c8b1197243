#include "loads/ui/kuosan_cmd.h"

#include "app/kvids.h"
#include "loads/kuosan.h"

KvWaveEliminationModule KuoSanModule(CKuoSanData &record) {
    KvWaveEliminationModule m;
    m.record = &record;
    m.takeSizes = [&record] { return record.TakeExchangeSizes() != 0; };
    m.writeCalcBook = [&record] { record.WriteCalcBook(); };
    m.drawSketch = [&record] { record.DrawSketch(); };
    return m;
}

void RegisterWaveEliminationCommand() {
    RegisterCalcCommand(kvid::ID_CALC_WAVE_ELIM, [](CMainFrame &frame) {
        KvCalcWaveElimination(frame, KuoSanModule(G_KuoSanData));
    });
}
