// corekit drawing model DXF and its pen CBase_SGT.
#pragma once
