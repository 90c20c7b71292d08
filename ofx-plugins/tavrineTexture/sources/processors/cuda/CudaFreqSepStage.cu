#include "CudaFreqSepStage.h"

void runFreqSepStage(CudaRenderContext&, int, int, const VOR::MorvelaneModulesSettings&,
                     cudaStream_t) {}
