#include "ofxsProcessing.h"

#include <algorithm>
#include <cstdint>

namespace OFX {

namespace {

bool isEmpty(const OfxRectI& window) {
    return window.x1 >= window.x2 || window.y1 >= window.y2;
}

bool isInside(const OfxRectI& window, const OfxRectI& bounds) {
    return window.x1 >= bounds.x1 && window.y1 >= bounds.y1 && window.x2 <= bounds.x2 &&
           window.y2 <= bounds.y2;
}

// Enough threads to give each at least 4096 pixels of work, at most one per host CPU.
unsigned int threadCountFor(const OfxRectI& window) {
    const std::int64_t width = static_cast<std::int64_t>(window.x2) - window.x1;
    const std::int64_t height = static_cast<std::int64_t>(window.y2) - window.y1;
    const std::int64_t wanted = std::min<std::int64_t>(width, 4096) * height / 4096;
    const std::int64_t available = MultiThread::getNumCPUs();
    return static_cast<unsigned int>(std::clamp<std::int64_t>(wanted, 1, available));
}

} // namespace

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
    _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
    _isEnabledCudaRender = args.isEnabledCudaRender;
    _isEnabledMetalRender = args.isEnabledMetalRender;
    _pOpenCLCmdQ = args.isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
    _pCudaStream = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
    _pMetalCmdQ = args.isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

void ImageProcessor::multiThreadFunction(unsigned int threadID, unsigned int nThreads) {
    if (nThreads == 0 || threadID >= nThreads || isEmpty(_renderWindow)) {
        return;
    }
    const std::int64_t y1 = _renderWindow.y1;
    const std::int64_t y2 = _renderWindow.y2;
    const std::int64_t bandHeight = (y2 - y1 + nThreads - 1) / nThreads;
    const std::int64_t bandStart = y1 + threadID * bandHeight;
    const std::int64_t bandEnd = std::min(bandStart + bandHeight, y2);
    if (bandStart >= bandEnd) {
        return;
    }
    OfxRectI band = _renderWindow;
    band.y1 = static_cast<int>(bandStart);
    band.y2 = static_cast<int>(bandEnd);
    multiThreadProcessImages(band);
}

void ImageProcessor::processImagesOpenCL() {
    Log::print("processImagesOpenCL not implemented");
    throw Exception::Suite(kOfxStatErrUnsupported);
}

void ImageProcessor::processImagesCUDA() {
    Log::print("processImagesCUDA not implemented");
    throw Exception::Suite(kOfxStatErrUnsupported);
}

void ImageProcessor::process() {
    if (isEmpty(_renderWindow) || (_dstImg && !isInside(_renderWindow, _dstImg->getBounds()))) {
        return;
    }
    preProcess();
    if (_isEnabledOpenCLRender) {
        Log::print("processing via OpenCL");
        processImagesOpenCL();
    } else if (_isEnabledCudaRender) {
        Log::print("processing via CUDA");
        processImagesCUDA();
    } else if (_isEnabledMetalRender) {
        Log::print("processing via Metal");
        processImagesMetal();
    } else {
        Log::print("processing via CPU");
        multiThread(threadCountFor(_renderWindow));
    }
    postProcess();
}

} // namespace OFX
