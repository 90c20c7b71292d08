// The kernels take the record by value from the host: nvcc's device compilation must lay it out
// exactly as the host compiler did (hostLayout.h, written by the host-compiled hostLayout).
#include "MorvelaneModulesSettings.h"
#include "hostLayout.h"
