#include "tavrineTextureProcessor.h"

#include "ofxGPURender.h"
#include "ofxsLog.h"
#include "processors/cuda/CudaKernel.h"
#include "gpuRuntime/backend.h"
#include "vorCommon/HostMessages.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace VOR {

namespace {

constexpr std::int64_t kPixelBytes = 4 * sizeof(float);

bool sameBounds(const OfxRectI& a, const OfxRectI& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

[[noreturn]] void refuseRender(const OFX::ImageEffect& effect, OfxStatus status,
                               const std::string& reason) {
    VOR::reportRefusal(effect.getHandle(), reason);
    throw OFX::Exception::Suite(status);
}

// The runtime answers an invalid handle for a stream it did not make; such a stream is never
// used, so nothing is ever queued on memory the runtime does not own.
void refuseUnknownStream(const OFX::ImageEffect& effect, cudaStream_t stream) {
    if (cudaStreamQuery(stream) == cudaErrorInvalidResourceHandle) {
        cudaGetLastError();
        refuseRender(effect, kOfxStatErrUnsupported,
                     "Render refused: the host's CUDA stream is unknown to the GPU runtime");
    }
}

OfxStatus hostStatusOf(CudaFrameStatus status) {
    switch (status) {
    case CudaFrameStatus::rendered:
        return kOfxStatOK;
    case CudaFrameStatus::outOfMemory:
        return kOfxStatGPUOutOfMemory;
    case CudaFrameStatus::tooLarge:
    case CudaFrameStatus::unsupportedDevice:
        return kOfxStatErrUnsupported;
    case CudaFrameStatus::misalignedImage:
        return kOfxStatErrValue;
    case CudaFrameStatus::renderFailed:
        break;
    }
    return kOfxStatGPURenderFailed;
}

// The host reads the output as soon as the render returns when it gave no stream of its own.
void finishDefaultStream(OfxStatus failure) {
    const cudaError_t finished = cudaStreamSynchronize(nullptr);
    if (finished != cudaSuccess) {
        MORVELANE_CHECK_CUDA(finished);
        throw OFX::Exception::Suite(failure);
    }
}

// Rows of the frame's width, in any order and with any padding, each starting on a whole pixel
// so that the GPU reads and writes them as float4.
bool takesRows(std::ptrdiff_t rowBytes, std::int64_t packedRowBytes) {
    const std::int64_t distance = rowBytes < 0 ? -static_cast<std::int64_t>(rowBytes) : rowBytes;
    return distance >= packedRowBytes && distance % kPixelBytes == 0;
}

} // namespace

tavrineTextureProcessor::tavrineTextureProcessor(OFX::ImageEffect& effect)
    : OFX::ImageProcessor(effect) {}

tavrineTextureProcessor::~tavrineTextureProcessor() = default;

void tavrineTextureProcessor::setModule(VOR::Module* module, std::string name) {
    if (name == "globalSettings") {
        globalSettingsModule = dynamic_cast<VOR::GlobalSettingsModule*>(module);
    } else if (name == "freqSep") {
        freqSepModule = dynamic_cast<VOR::FreqSepModule*>(module);
    } else if (name == "diffusion") {
        diffusionModule = dynamic_cast<VOR::DiffusionModule*>(module);
    } else if (name == "halation") {
        halationModule = dynamic_cast<VOR::HalationModule*>(module);
    } else if (name == "grain") {
        grainModule = dynamic_cast<VOR::GrainModule*>(module);
    }
}

void tavrineTextureProcessor::processImagesOpenCL() {
    OFX::Log::print("processImagesOpenCL not implemented");
    throw OFX::Exception::Suite(kOfxStatErrUnsupported);
}

void tavrineTextureProcessor::processImagesCUDA() {
    const FrameBuffers frame = checkedFrameBuffers();
    const auto stream = static_cast<cudaStream_t>(_pCudaStream);
    if (stream != nullptr) {
        refuseUnknownStream(_effect, stream);
    }
    std::string reason;
    reportFrame(runCudaPipeline(stream, frame.width, frame.height, frameSettings(), frame.src,
                                frame.dst, &reason),
                reason);
    if (stream == nullptr) {
        finishDefaultStream(kOfxStatGPURenderFailed);
    }
}

void tavrineTextureProcessor::multiThread(unsigned int) {
    if (!deviceMemoryIsHostMemory()) {
        refuseRender(_effect, kOfxStatErrUnsupported,
                     "Render refused: the host did not render with CUDA");
    }
    const FrameBuffers frame = checkedFrameBuffers();
    const cudaStream_t defaultStream = nullptr;
    std::string reason;
    const CudaFrameStatus status = runCudaPipeline(defaultStream, frame.width, frame.height,
                                                   frameSettings(), frame.src, frame.dst, &reason);
    finishDefaultStream(kOfxStatFailed);
    reportFrame(status, reason);
}

// The pipeline has logged the failure; the host learns it from the status and shows the reason
// until a frame renders.
void tavrineTextureProcessor::reportFrame(CudaFrameStatus status, const std::string& reason) {
    if (status == CudaFrameStatus::rendered) {
        if (gpuProblem != nullptr) {
            gpuProblem->clear(_effect);
        }
        return;
    }
    if (gpuProblem != nullptr) {
        gpuProblem->show(_effect, reason);
    }
    throw OFX::Exception::Suite(hostStatusOf(status));
}

// The pipeline reads and writes rows of the source's width, frame pixel (x, y) at the same place
// in both images, each image in the row layout the host gave.
tavrineTextureProcessor::FrameBuffers tavrineTextureProcessor::checkedFrameBuffers() const {
    if (srcImg == nullptr || _dstImg == nullptr) {
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    const OfxRectI& bounds = srcImg->getBounds();
    const std::int64_t width = static_cast<std::int64_t>(bounds.x2) - bounds.x1;
    const std::int64_t height = static_cast<std::int64_t>(bounds.y2) - bounds.y1;
    const std::int64_t packedRowBytes = width * kPixelBytes;
    const void* srcPixels = srcImg->getPixelData();
    void* dstPixels = _dstImg->getPixelData();
    const bool hasPixels = width > 0 && height > 0 && height <= std::numeric_limits<int>::max() &&
                           srcPixels != nullptr && dstPixels != nullptr;
    if (!hasPixels) {
        refuseRender(_effect, kOfxStatErrValue, "Render refused: the images hold no pixels");
    }
    if (!sameBounds(_dstImg->getBounds(), bounds)) {
        refuseRender(_effect, kOfxStatErrValue,
                     "Render refused: the output image's bounds differ from the source image's");
    }
    const std::ptrdiff_t srcRowBytes = srcImg->getRowBytes();
    const std::ptrdiff_t dstRowBytes = _dstImg->getRowBytes();
    if (!takesRows(srcRowBytes, packedRowBytes) || !takesRows(dstRowBytes, packedRowBytes)) {
        refuseRender(_effect, kOfxStatErrValue,
                     "Render refused: row bytes " + std::to_string(srcRowBytes) + " and " +
                         std::to_string(dstRowBytes) + " are not whole pixels of at least " +
                         std::to_string(packedRowBytes) + " bytes");
    }
    return {static_cast<int>(width),
            static_cast<int>(height),
            {static_cast<const float4*>(srcPixels), srcRowBytes},
            {static_cast<float4*>(dstPixels), dstRowBytes}};
}

// Each module that exists fills its own part, in module order; a missing module leaves its
// defaults.
VOR::MorvelaneModulesSettings tavrineTextureProcessor::frameSettings() const {
    VOR::MorvelaneModulesSettings settings;
    if (globalSettingsModule != nullptr) {
        globalSettingsModule->getSettings(time, settings.globalSettings);
    }
    if (freqSepModule != nullptr) {
        freqSepModule->getSettings(time, settings.freqSep);
    }
    if (halationModule != nullptr) {
        halationModule->getSettings(time, settings.halation);
    }
    if (diffusionModule != nullptr) {
        diffusionModule->getSettings(time, settings.diffusion);
    }
    if (grainModule != nullptr) {
        grainModule->getSettings(time, settings.grain);
        settings.grain.renderTime = static_cast<float>(time);
    }
    settings.renderScaleBelowOne = renderScaleBelowOne;
    return settings;
}

} // namespace VOR
