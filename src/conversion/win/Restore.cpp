// Placeholder until the package reader lands.
#include "conversion/win/Restore.h"

bool RestoreStockBackground() { return false; }
