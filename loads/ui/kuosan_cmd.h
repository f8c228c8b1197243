// Command 33126, wave elimination: the shell's command road with the
// wave-elimination record.
#pragma once

#include "app/dispatch.h"

class CKuoSanData;

// The module of the command for `record` (G_KuoSanData for the command).
KvWaveEliminationModule KuoSanModule(CKuoSanData &record);
// Installs the handler of command 33126.
void RegisterWaveEliminationCommand();
