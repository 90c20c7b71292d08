#pragma once

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "processors/cuda/CudaKernel.h"
#include "ofxsImageEffect.h"
#include "ofxsProcessing.h"
#include "vorCommon/HostMessages.h"
#include "vorCommon/Module.h"
#include "vorCommon/processors/cuda/FrameRows.h"

#include <string>

namespace VOR {

// The effect's per-frame image processor: gathers the frame's look settings from the modules and
// hands the frame to the CUDA frame pipeline on the host's stream. It keeps nothing between
// frames and owns neither the images nor the modules.
class tavrineTextureProcessor : public OFX::ImageProcessor {
public:
    explicit tavrineTextureProcessor(OFX::ImageEffect& effect);
    ~tavrineTextureProcessor() override;

    void setSrcImg(OFX::Image* image) { srcImg = image; }
    void setTime(double renderTime) { time = renderTime; }
    void setRenderScaleBelowOne(bool belowOne) { renderScaleBelowOne = belowOne; }
    // The instance's message about its GPU, shown for a frame that fails and cleared by one that
    // renders.
    void setGpuProblemMessage(VOR::GpuProblemMessage* message) { gpuProblem = message; }

    // Keeps the module under the member its name selects ("globalSettings", "freqSep",
    // "halation", "diffusion", "grain"); any other name is ignored.
    void setModule(VOR::Module* module, std::string name);

    // There is no OpenCL path: kOfxStatErrUnsupported.
    void processImagesOpenCL() override;
    // Queues the frame on the host's CUDA stream and returns without waiting; without a stream
    // of the host's, waits for the default stream. Each image may have its own row layout
    // (padded, or with negative row bytes). Images of other bounds than the source's, whose rows
    // are not whole pixels of the frame's width at least, or whose pixels are not 16-byte aligned,
    // are refused with kOfxStatErrValue; a stream the GPU runtime does not know, a driver or GPU
    // that cannot run the kernels and a frame beyond the device's image limits with
    // kOfxStatErrUnsupported, before any work. A frame whose GPU work failed ends with
    // kOfxStatGPURenderFailed, one that did not get its memory with kOfxStatGPUOutOfMemory. The
    // reason of a refused or failed frame is also the host's persistent message until a frame
    // renders.
    void processImagesCUDA() override;
    // A render without any GPU path. Where device memory is host memory the frame is rendered
    // from the host's buffers on the runtime's default stream and finished before returning;
    // otherwise the render fails with kOfxStatErrUnsupported rather than leave the output
    // unwritten.
    void multiThread(unsigned int nCPUs = 0) override;

private:
    struct FrameBuffers {
        int width;
        int height;
        FrameRows<const float4> src;
        FrameRows<float4> dst;
    };

    FrameBuffers checkedFrameBuffers() const;
    void reportFrame(CudaFrameStatus status, const std::string& reason);
    VOR::MorvelaneModulesSettings frameSettings() const;

    OFX::Image* srcImg = nullptr;
    VOR::GlobalSettingsModule* globalSettingsModule = nullptr;
    VOR::FreqSepModule* freqSepModule = nullptr;
    VOR::HalationModule* halationModule = nullptr;
    VOR::DiffusionModule* diffusionModule = nullptr;
    VOR::GrainModule* grainModule = nullptr;
    bool renderScaleBelowOne = false;
    double time = 0.0;
    VOR::GpuProblemMessage* gpuProblem = nullptr;
};

} // namespace VOR
