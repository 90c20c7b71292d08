#include "CudaRenderContextSetup.h"

namespace {

template <class Record> void dropRecord(Record*& record) {
    delete record;
    record = nullptr;
}

void dropGaussian(CudaHelperStruct_GaussianFilter*& filter) {
    for (CudaHelperStruct_TexSurf** image :
         {&filter->workImage0, &filter->workImage1, &filter->halfA, &filter->quarterA,
          &filter->eighthA, &filter->halfB, &filter->quarterB, &filter->eighthB}) {
        dropRecord(*image);
    }
    dropRecord(filter);
}

void dropLanczos(CudaHelperStruct_LanczosFilter*& filter) {
    dropRecord(filter->workImage1);
    dropRecord(filter);
}

} // namespace

void dropRenderContextRecords(CudaRenderContext& context) {
    for (CudaHelperStruct_TexSurf** image :
         {&context.imageA, &context.imageB, &context.grainLayer1, &context.grainLayer2,
          &context.grainLayer3, &context.grainImage1, &context.grainImage2, &context.edgeMask}) {
        dropRecord(*image);
    }
    for (auto* images : {&context.blurImages, &context.mixImages, &context.residualImages}) {
        for (CudaHelperStruct_TexSurf*& image : *images) {
            dropRecord(image);
        }
    }
    for (CudaHelperStruct_TexSurf*& image : context.levelImages) {
        dropRecord(image);
    }
    for (CudaHelperStruct_GaussianFilter*& filter : context.diffusionFilters) {
        dropGaussian(filter);
    }
    for (CudaHelperStruct_GaussianFilter*& filter : context.freqSepFilters) {
        dropGaussian(filter);
    }
    for (CudaHelperStruct_GaussianFilter** filter :
         {&context.halationFilter, &context.grainLayerFilter1, &context.grainLayerFilter2,
          &context.grainLayerFilter3, &context.edgeFilter}) {
        dropGaussian(*filter);
    }
    dropLanczos(context.grainResampler1);
    dropLanczos(context.grainResampler2);
}
