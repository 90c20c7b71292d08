#include "CudaDiffusionStage.h"

void runDiffusionStage(CudaRenderContext&, int, int, const VOR::MorvelaneModulesSettings&,
                       cudaStream_t) {}
