#include "CudaHalationStage.h"

void runHalationStage(CudaRenderContext&, int, int, const VOR::MorvelaneModulesSettings&,
                      cudaStream_t) {}
