// corekit RTF writer CRTF.
#pragma once
