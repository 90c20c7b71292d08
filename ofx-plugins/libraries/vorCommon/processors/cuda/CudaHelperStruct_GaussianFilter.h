#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_ScratchImages.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <memory>
#include <vector>

// The last pass of a blur that the caller finishes with per-pixel work of its own
// (CudaGaussianFinish.cuh): a vertical pass over a width x height image, or an up step from one,
// reading `source`; radius, sigma and passes are the vertical pass's.
struct GaussianLastPass {
    bool vertical;
    int width;
    int height;
    cudaTextureObject_t source;
    int radius;
    float sigma;
    int passes;
};

// Separable Gaussian blur of one image size and channel count (1, 2 or 4) for any sigma:
//   sigma < 1        exactly normalised discrete table, two passes;
//   1 <= sigma < 20  analytic passes at full size, normalised by the weights used;
//   sigma >= 20      the analytic passes at 1/2, 1/4 or 1/8 size between decimation and
//                    interpolation steps, which keeps the working radius between 30 and 60.
// Every launch is only enqueued on `stream`. The helper owns its weight table; its work images are
// scratch images of its owner, shared with the owner's other helpers of the same size and channel
// count, or of its own when the owner gives none. Only the work images the current sigma needs
// are set; the others stay null.
struct CudaHelperStruct_GaussianFilter {
    cudaStream_t stream = nullptr;
    dim3 blockSize1D{kSegmentLength, 1, 1};
    dim3 gridRows{1, 1, 1};
    dim3 gridCols{1, 1, 1};
    dim3 blockSize2D{kPixelBlockEdge, kPixelBlockEdge, 1};
    dim3 gridSize2D{1, 1, 1};
    int width = 0;
    int height = 0;
    int nChannels = 0;
    float sigma = 0.0f;
    float sigmaEff = 0.0f;
    int radius = 0;
    int passes = 0;
    std::vector<float> weightsHost;
    float* weightsDevice = nullptr;
    CudaHelperStruct_TexSurf* workImage0 = nullptr;
    CudaHelperStruct_TexSurf* workImage1 = nullptr;
    CudaHelperStruct_TexSurf* halfA = nullptr;
    CudaHelperStruct_TexSurf* quarterA = nullptr;
    CudaHelperStruct_TexSurf* eighthA = nullptr;
    CudaHelperStruct_TexSurf* halfB = nullptr;
    CudaHelperStruct_TexSurf* quarterB = nullptr;
    CudaHelperStruct_TexSurf* eighthB = nullptr;
    int reductionFactor = 0;
    bool discrete = false;
    // Where the work images come from; set by an owner that shares them, before init.
    CudaHelperStruct_ScratchImages* scratch = nullptr;

    // The owner then calls init. sigma must be greater than 0.
    CudaHelperStruct_GaussianFilter(cudaStream_t stream, int width, int height, int channels,
                                    float sigma);
    // Waits for the stream, then frees the weight table.
    ~CudaHelperStruct_GaussianFilter();
    CudaHelperStruct_GaussianFilter(const CudaHelperStruct_GaussianFilter&) = delete;
    CudaHelperStruct_GaussianFilter& operator=(const CudaHelperStruct_GaussianFilter&) = delete;

    // Makes the work images for the current width, height and channel count and applies the
    // stored sigma. Call after construction and after changing width and height.
    void init();
    // Mode, reduction factor, radius and weight table follow the new sigma, then the work images
    // it needs are taken.
    void setSigma(float newSigma);
    // Takes the work images the current size and sigma need, marking them as used by the owner's
    // current frame; false when one cannot be made. An owner that releases idle scratch images
    // calls it in every frame that applies the helper, before the first apply.
    bool prepare();
    // Waits for the stream, then frees the weight table and lets go of the work images; init
    // makes the helper usable again.
    void release();

    // Blurs an image of the helper's size in place, or from input into output (which may be the
    // same image), as elements of the helper's channel count. Launches nothing when a work image
    // it needs is missing.
    void apply(const CudaHelperStruct_TexSurf& image);
    void apply(const CudaHelperStruct_TexSurf& input, const CudaHelperStruct_TexSurf& output);
    // Blurs four-channel input into output and leaves the input less the blur, alpha 1, in
    // remainder, which may be input but not output. An analytic blur that writes the whole image
    // makes the remainder in its last pass; the others subtract in a pass of their own, with the
    // same result.
    void applySplit(const CudaHelperStruct_TexSurf& input, const CudaHelperStruct_TexSurf& output,
                    const CudaHelperStruct_TexSurf& remainder);
    // The same split with the blur kept at the reduced size it works at, in `reduced` (of the
    // frame's size divided by reductionFactor), and only the remainder at the frame's size; the
    // frame's size must divide by reductionFactor, and the blur be analytic.
    void applySplitReduced(const CudaHelperStruct_TexSurf& input,
                           const CudaHelperStruct_TexSurf& reduced,
                           const CudaHelperStruct_TexSurf& remainder);

    // Enqueues the blur of four-channel input up to its last pass and gives that pass, which
    // finishes the whole image; false, with nothing enqueued, for a blur that cannot end so (a
    // table blur, a reduced one of odd size, missing work images). With `reduced` the blur works
    // at a reduced size and keeps its result there (as applySplitReduced) for the up steps to
    // read.
    bool blurUpToLastPass(const CudaHelperStruct_TexSurf& input, GaussianLastPass& last,
                          const CudaHelperStruct_TexSurf* reduced = nullptr);

    // The 2x steps below the helper's size that the blur works at, when its width and height
    // divide by the reduction, so that as many up-steps tile the size exactly; else 0.
    int exactReductionSteps() const;

    // The one-sided weights w0 ... wr of the normalised discrete Gaussian.
    static std::vector<float> computeWeights(float s, int r);

private:
    template <class T>
    void applyAs(const CudaHelperStruct_TexSurf& input, const CudaHelperStruct_TexSurf& output);
    bool writesWholeImage() const;
    // log2 of the reduction factor; 0 at the full size.
    int reductionSteps() const;
    // Inner steps, T the element type float, float2 or float4. blur reads source and leaves the
    // result in target, which may be source itself; the reduced levels and work image 1 are
    // scratch.
    template <class T>
    void blur(const CudaHelperStruct_TexSurf& source, const CudaHelperStruct_TexSurf& target);
    template <class T> void downsample(const CudaHelperStruct_TexSurf& source);
    // The up steps from the reduced size the blur works at (its result in the reduction's first
    // work image, or in `reduced`), those from sources 1/finestSourceFactor of the target's size
    // and smaller.
    template <class T>
    void upsample(const CudaHelperStruct_TexSurf& target, int finestSourceFactor = 2,
                  const CudaHelperStruct_TexSurf* reduced = nullptr);
    // At a reduced size the result goes to the reduction's first work image, or to `reduced`.
    template <class T>
    void blurAnalytic(int R, float s, const CudaHelperStruct_TexSurf& source,
                      const CudaHelperStruct_TexSurf& target,
                      const CudaHelperStruct_TexSurf* reduced = nullptr);
    void forgetWorkImages();
    void releaseWeights();
    void uploadWeights();
    int usableReductionFactor(float s) const;
    bool hasWorkImages() const;

    std::unique_ptr<CudaHelperStruct_ScratchImages> ownScratch;
};
