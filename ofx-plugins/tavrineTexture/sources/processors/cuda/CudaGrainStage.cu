#include "CudaGrainStage.h"

void runGrainStage(CudaRenderContext&, int, int, const VOR::MorvelaneModulesSettings&,
                   cudaStream_t) {}
