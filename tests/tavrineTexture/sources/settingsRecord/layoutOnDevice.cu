// Compiling the layout assertions with nvcc checks the device side of the same contract.
#include "settingsRecordLayout.h"
