#pragma once

// The per-render image processor: process() checks the render window, then runs exactly one of
// the OpenCL, CUDA, Metal or CPU paths between preProcess and postProcess. The CPU path splits
// the window into row bands over the host's threads.

#include "ofxsImageEffect.h"
#include "ofxsMultiThread.h"

namespace OFX {

class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(ImageEffect& effect) : _effect(effect) {}

    void setDstImg(Image* dstImg) { _dstImg = dstImg; }
    // Copies the three GPU flags, and each queue only when its flag is set.
    void setGPURenderArgs(const RenderArguments& args);
    void setRenderWindow(OfxRectI window) { _renderWindow = window; }

    // Gives each thread one band of rows: ceil(height / nThreads) rows, the last band shorter.
    void multiThreadFunction(unsigned int threadID, unsigned int nThreads) override;

    virtual void preProcess() {}
    // Both log "<name> not implemented" and raise Exception::Suite(kOfxStatErrUnsupported).
    virtual void processImagesOpenCL();
    virtual void processImagesCUDA();
    virtual void processImagesMetal() {}
    virtual void multiThreadProcessImages(OfxRectI /*procWindow*/) {}
    virtual void postProcess() {}

    // Does nothing for an empty window or one that is not inside the destination's bounds.
    virtual void process();

protected:
    ImageEffect& _effect;
    Image* _dstImg = nullptr;
    OfxRectI _renderWindow = {0, 0, 0, 0};
    bool _isEnabledOpenCLRender = false;
    bool _isEnabledCudaRender = false;
    bool _isEnabledMetalRender = false;
    void* _pOpenCLCmdQ = nullptr;
    void* _pCudaStream = nullptr;
    void* _pMetalCmdQ = nullptr;
};

} // namespace OFX
