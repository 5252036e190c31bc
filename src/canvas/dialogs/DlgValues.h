// The canvas dialogs that ask for values and commit nothing themselves: one value, size, lead
// lines, job-order options, image resolution; and the restore offer. Each runs modally and
// answers true with the accepted values.
#pragma once

#include "canvas/core/services/CanvasUi.h"

namespace canvas {

class CAutoBackupRegistry;

bool RunOneParamDialog(EONE_PARAM_TYPE kind, double& value);
bool RunSizeDialog(SSizeAnswer& answer);
bool RunGuideLineDialog(SGuideLine& guide);
bool RunOrderDialog(SOrderParam& options);
bool RunImageDotsDialog(UINT current, UINT& dpi);
bool RunAutoRestoreDialog(const CAutoBackupRegistry& registry, BackupEntries& entries);

}  // namespace canvas
