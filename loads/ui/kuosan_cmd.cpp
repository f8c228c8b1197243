/*
 * Wraps a wave-elimination record in a module of callbacks and installs the command handler that
 * hands this module and the frame to KvCalcWaveElimination. The callbacks hold the record by
 * reference, so it must outlive the module, and they read its fields when called, not when the
 * module is built.
 */
#include "loads/ui/kuosan_cmd.h"

#include "app/kvids.h"
#include "loads/kuosan.h"
#include "services/wave_exchange.h"

KvWaveEliminationModule KuoSanModule(CKuoSanData &record) {
    KvWaveEliminationModule m;
    m.record = &record;
    // The record's methods return numbers; zero becomes false and other values true.
    m.takeSizes = [&record] { return record.TakeExchangeSizes() != 0; };
    m.writeCalcBook = [&record] { return record.WriteCalcBook() != 0; };
    m.drawSketch = [&record] { return record.DrawSketch() != 0; };
    m.sizes = [&record] {
        return KvWaveExchangeKeys({.type = record.XBType,
                                   .width1 = record.Width1,
                                   .height1 = record.Height1,
                                   .length1 = record.Length1,
                                   .width2 = record.Width2,
                                   .height2 = record.Height2,
                                   .hg2 = record.Hg2,
                                   .length2 = record.Length2});
    };
    return m;
}

void RegisterWaveEliminationCommand() {
    RegisterCalcCommand(kvid::ID_CALC_WAVE_ELIM, [](CMainFrame &frame) {
        KvCalcWaveElimination(frame, KuoSanModule(G_KuoSanData));
    });
}
