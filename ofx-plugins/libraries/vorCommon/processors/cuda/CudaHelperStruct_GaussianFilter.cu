#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"

#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaGaussianFinish.cuh"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr float kDiscreteBelow = 1.0f;
constexpr float kReduceFrom = 20.0f;
constexpr float kQuarterFrom = 40.0f;
constexpr float kEighthFrom = 80.0f;
// Tiles beyond the image add nothing, so a larger radius would only cost integer range.
constexpr int kLargestRadius = 1 << 24;

// max(1, ceil(3 s)) with the ceiling in single precision; a NaN sigma gives 1.
int gaussianRadius(float s) {
    const float reach = std::ceil(3.0f * s);
    if (!(reach > 1.0f)) {
        return 1;
    }
    return reach >= static_cast<float>(kLargestRadius) ? kLargestRadius : static_cast<int>(reach);
}

} // namespace

CudaHelperStruct_GaussianFilter::CudaHelperStruct_GaussianFilter(cudaStream_t stream, int width,
                                                                 int height, int channels,
                                                                 float sigma)
    : stream(stream), width(width), height(height), nChannels(channels), sigma(sigma) {}

CudaHelperStruct_GaussianFilter::~CudaHelperStruct_GaussianFilter() {
    releaseWeights();
}

void CudaHelperStruct_GaussianFilter::init() {
    forgetWorkImages();
    if (scratch == nullptr) {
        ownScratch = std::make_unique<CudaHelperStruct_ScratchImages>(stream);
        scratch = ownScratch.get();
    }
    gridRows = rowSegmentGrid(width, height);
    gridCols = columnSegmentGrid(width, height);
    gridSize2D = pixelGrid(width, height);
    setSigma(sigma);
}

// The full-size passes work in work image 1; a reduced blur in the A and B images of its level,
// with the A images of the levels above it for the down steps; the copy of the input in work
// image 0 only where the up step leaves a column or row of the image unwritten.
bool CudaHelperStruct_GaussianFilter::prepare() {
    forgetWorkImages();
    if (scratch == nullptr) {
        return false;
    }
    const auto take = [this](int factor, int role) {
        return scratch->image(width / factor, height / factor, nChannels, role);
    };
    bool complete = true;
    const auto need = [&complete](CudaHelperStruct_TexSurf*& slot,
                                  CudaHelperStruct_TexSurf* image) {
        slot = image;
        complete = complete && image != nullptr;
    };
    if (reductionFactor == 0) {
        need(workImage1, take(1, kScratchRoleB));
        return complete;
    }
    if (!writesWholeImage()) {
        need(workImage0, take(1, kScratchRoleA));
    }
    CudaHelperStruct_TexSurf** const levelsA[] = {&halfA, &quarterA, &eighthA};
    CudaHelperStruct_TexSurf** const levelsB[] = {&halfB, &quarterB, &eighthB};
    for (int index = 0, factor = 2; factor <= reductionFactor; ++index, factor *= 2) {
        need(*levelsA[index], take(factor, kScratchRoleA));
        if (factor == reductionFactor) {
            need(*levelsB[index], take(factor, kScratchRoleB));
        }
    }
    return complete;
}

bool CudaHelperStruct_GaussianFilter::hasWorkImages() const {
    if (reductionFactor == 0) {
        return workImage1 != nullptr;
    }
    const CudaHelperStruct_TexSurf* const levelB =
        reductionFactor == 2 ? halfB : (reductionFactor == 4 ? quarterB : eighthB);
    const CudaHelperStruct_TexSurf* const levelA =
        reductionFactor == 2 ? halfA : (reductionFactor == 4 ? quarterA : eighthA);
    return levelA != nullptr && levelB != nullptr && (writesWholeImage() || workImage0 != nullptr);
}

void CudaHelperStruct_GaussianFilter::setSigma(float newSigma) {
    sigma = newSigma;
    releaseWeights();
    discrete = false;
    passes = 0;
    reductionFactor = 0;
    sigmaEff = sigma;
    radius = gaussianRadius(sigma);

    const int factor = usableReductionFactor(sigma);
    if (factor != 0) {
        sigmaEff = sigma * (1.0f / static_cast<float>(factor));
        radius = gaussianRadius(sigmaEff);
        reductionFactor = factor;
    }
    passes = radius / static_cast<int>(kSegmentLength);

    if (sigmaEff < kDiscreteBelow) {
        weightsHost = computeWeights(sigmaEff, radius);
        uploadWeights();
    }
    prepare();
}

void CudaHelperStruct_GaussianFilter::release() {
    forgetWorkImages();
    releaseWeights();
    discrete = false;
}

// 1/2 from sigma 20, 1/4 from 40, 1/8 from 80; a level with no pixel left in either direction
// cannot hold the image, so a small image stays at the largest reduction it still fills.
int CudaHelperStruct_GaussianFilter::usableReductionFactor(float s) const {
    if (!(s >= kReduceFrom)) {
        return 0;
    }
    int factor = s < kQuarterFrom ? 2 : (s < kEighthFrom ? 4 : 8);
    while (factor > 1 && (width / factor < 1 || height / factor < 1)) {
        factor /= 2;
    }
    return factor > 1 ? factor : 0;
}

// The common factor 1 / (sqrt(2 pi) s) of the Gaussian cancels in the normalisation and is left
// out, which also keeps the centre weight at exactly 1 before it: a sigma of 0 gives the table
// (1, 0, ...), a blur that changes nothing, instead of 0 / 0.
std::vector<float> CudaHelperStruct_GaussianFilter::computeWeights(float s, int r) {
    std::vector<float> weights(static_cast<std::size_t>(r) + 1);
    weights[0] = 1.0f;
    float total = 1.0f;
    for (int i = 1; i <= r; ++i) {
        const float distance = static_cast<float>(i);
        weights[i] = std::exp(-(distance * distance) / (2.0f * s * s));
        total += 2.0f * weights[i];
    }
    for (float& weight : weights) {
        weight /= total;
    }
    return weights;
}

// The discrete passes need the table on the device; without it the analytic passes blur at the
// same sigma. The copy is queued on the helper's stream, so that the passes queued after it read
// the new table and those queued before it the old one; weightsHost, its source, stays unchanged
// until releaseWeights has waited for the stream.
void CudaHelperStruct_GaussianFilter::uploadWeights() {
    const std::size_t bytes = weightsHost.size() * sizeof(float);
    const cudaError_t allocated = cudaMalloc(&weightsDevice, bytes);
    MORVELANE_CHECK_CUDA(allocated);
    if (allocated != cudaSuccess) {
        weightsDevice = nullptr;
        weightsHost.clear();
        return;
    }
    const cudaError_t uploaded =
        cudaMemcpyAsync(weightsDevice, weightsHost.data(), bytes, cudaMemcpyHostToDevice, stream);
    MORVELANE_CHECK_CUDA(uploaded);
    if (uploaded != cudaSuccess) {
        releaseWeights();
        return;
    }
    discrete = true;
}

// Frames queued before may still read the table and its upload may still read weightsHost.
void CudaHelperStruct_GaussianFilter::releaseWeights() {
    if (weightsDevice != nullptr) {
        waitForStreamWork(stream);
        MORVELANE_CHECK_CUDA(cudaFree(weightsDevice));
        weightsDevice = nullptr;
    }
    weightsHost.clear();
}

// The images belong to the scratch set, which frees them.
void CudaHelperStruct_GaussianFilter::forgetWorkImages() {
    for (CudaHelperStruct_TexSurf** image :
         {&workImage0, &workImage1, &halfA, &quarterA, &eighthA, &halfB, &quarterB, &eighthB}) {
        *image = nullptr;
    }
}

void CudaHelperStruct_GaussianFilter::apply(const CudaHelperStruct_TexSurf& image) {
    apply(image, image);
}

void CudaHelperStruct_GaussianFilter::apply(const CudaHelperStruct_TexSurf& input,
                                            const CudaHelperStruct_TexSurf& output) {
    // Not initialised, or a work image could not be made: nothing to work in.
    if (!hasWorkImages()) {
        return;
    }
    switch (nChannels) {
    case 1:
        applyAs<float>(input, output);
        break;
    case 2:
        applyAs<float2>(input, output);
        break;
    default:
        applyAs<float4>(input, output);
        break;
    }
}

bool CudaHelperStruct_GaussianFilter::blurUpToLastPass(const CudaHelperStruct_TexSurf& input,
                                                       GaussianLastPass& last,
                                                       const CudaHelperStruct_TexSurf* reduced) {
    if (!hasWorkImages() || discrete || nChannels != 4 || !writesWholeImage() ||
        (reduced != nullptr && reductionFactor == 0)) {
        return false;
    }
    if (reductionFactor == 0) {
        gpuLaunch(k_gaussianFilterH<float4>, rowSegmentGrid(width, height), blockSize1D,
                  kSegmentTileElements * sizeof(float4), stream, width, height, input.texObj,
                  workImage1->surfObj, radius, sigmaEff, passes);
        MORVELANE_CHECK_CUDA(cudaGetLastError());
        last = {true, width, height, workImage1->texObj, radius, sigmaEff, passes};
        return true;
    }
    downsample<float4>(input);
    blurAnalytic<float4>(radius, sigmaEff, input, input, reduced);
    upsample<float4>(input, 4, reduced);
    const CudaHelperStruct_TexSurf* half =
        reductionFactor == 2 && reduced != nullptr ? reduced : halfA;
    last = {false, width / 2, height / 2, half->texObj, radius, sigmaEff, passes};
    return true;
}

void CudaHelperStruct_GaussianFilter::applySplit(const CudaHelperStruct_TexSurf& input,
                                                 const CudaHelperStruct_TexSurf& output,
                                                 const CudaHelperStruct_TexSurf& remainder) {
    GaussianLastPass last{};
    if (blurUpToLastPass(input, last)) {
        launchGaussianLastPass(*this, last,
                               SplitFinish{output.surfObj, input.surfObj, remainder.surfObj});
    } else if (hasWorkImages()) {
        applyAs<float4>(input, output);
        launchSubFilter(width, height, input, output, remainder, stream);
    }
}

int CudaHelperStruct_GaussianFilter::reductionSteps() const {
    return reductionFactor == 0 ? 0 : (reductionFactor == 2 ? 1 : (reductionFactor == 4 ? 2 : 3));
}

int CudaHelperStruct_GaussianFilter::exactReductionSteps() const {
    const int factor = reductionFactor;
    if (factor == 0 || width % factor != 0 || height % factor != 0) {
        return 0;
    }
    return reductionSteps();
}

void CudaHelperStruct_GaussianFilter::applySplitReduced(const CudaHelperStruct_TexSurf& input,
                                                        const CudaHelperStruct_TexSurf& reduced,
                                                        const CudaHelperStruct_TexSurf& remainder) {
    GaussianLastPass last{};
    if (blurUpToLastPass(input, last, &reduced)) {
        launchGaussianLastPass(*this, last, RemainderFinish{input.surfObj, remainder.surfObj});
    }
}

template <class T>
void CudaHelperStruct_GaussianFilter::applyAs(const CudaHelperStruct_TexSurf& input,
                                              const CudaHelperStruct_TexSurf& output) {
    if (writesWholeImage()) {
        blur<T>(input, output);
        return;
    }
    gpuLaunch(k_write_TextureToSurface<T>, gridSize2D, blockSize2D, 0, stream, width, height,
              input.texObj, workImage0->surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    blur<T>(*workImage0, *workImage0);
    gpuLaunch(k_write_TextureToSurface<T>, gridSize2D, blockSize2D, 0, stream, width, height,
              workImage0->texObj, output.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

// The up step of an odd width or height leaves the last column or row alone, which must then hold
// the input: only then does the blur need a copy of the input to work on.
bool CudaHelperStruct_GaussianFilter::writesWholeImage() const {
    return reductionFactor == 0 || (width % 2 == 0 && height % 2 == 0);
}

template <class T>
void CudaHelperStruct_GaussianFilter::blur(const CudaHelperStruct_TexSurf& source,
                                           const CudaHelperStruct_TexSurf& target) {
    downsample<T>(source);
    if (discrete && weightsDevice != nullptr) {
        const std::size_t sharedBytes =
            (kSegmentLength + 2 * static_cast<std::size_t>(radius)) * sizeof(T);
        gpuLaunch(k_gaussianFilterDiscreteH<T>, gridRows, blockSize1D, sharedBytes, stream, width,
                  height, source.texObj, workImage1->surfObj, radius,
                  static_cast<const float*>(weightsDevice));
        MORVELANE_CHECK_CUDA(cudaGetLastError());
        gpuLaunch(k_gaussianFilterDiscreteV<T>, gridCols, blockSize1D, sharedBytes, stream, width,
                  height, workImage1->texObj, target.surfObj, radius,
                  static_cast<const float*>(weightsDevice));
        MORVELANE_CHECK_CUDA(cudaGetLastError());
    } else {
        blurAnalytic<T>(radius, sigmaEff, source, target);
    }
    upsample<T>(target);
}

template <class T>
void CudaHelperStruct_GaussianFilter::downsample(const CudaHelperStruct_TexSurf& source) {
    const CudaHelperStruct_TexSurf* level = &source;
    const CudaHelperStruct_TexSurf* const targets[] = {halfA, quarterA, eighthA};
    for (int index = 0, factor = 2; factor <= reductionFactor; ++index, factor *= 2) {
        const int targetWidth = width / factor;
        const int targetHeight = height / factor;
        MORVELANE_LAUNCH_PER_PIXEL(k_halfResDown<T>, stream, targetWidth, targetHeight,
                                   level->texObj, targets[index]->surfObj);
        level = targets[index];
    }
}

template <class T>
void CudaHelperStruct_GaussianFilter::upsample(const CudaHelperStruct_TexSurf& target,
                                               int finestSourceFactor,
                                               const CudaHelperStruct_TexSurf* reduced) {
    const CudaHelperStruct_TexSurf* levels[] = {&target, halfA, quarterA, eighthA};
    if (reduced != nullptr) {
        levels[reductionSteps()] = reduced;
    }
    for (int level = 3, factor = 8; level >= 1; --level, factor /= 2) {
        if (factor > reductionFactor || factor < finestSourceFactor) {
            continue;
        }
        const int sourceWidth = width / factor;
        const int sourceHeight = height / factor;
        MORVELANE_LAUNCH_PER_PIXEL(k_halfResUp<T>, stream, sourceWidth, sourceHeight,
                                   levels[level]->texObj, levels[level - 1]->surfObj);
    }
}

template <class T>
void CudaHelperStruct_GaussianFilter::blurAnalytic(int R, float s,
                                                   const CudaHelperStruct_TexSurf& source,
                                                   const CudaHelperStruct_TexSurf& target,
                                                   const CudaHelperStruct_TexSurf* reduced) {
    const CudaHelperStruct_TexSurf* imageA = &source;
    const CudaHelperStruct_TexSurf* imageB = workImage1;
    const CudaHelperStruct_TexSurf* result = &target;
    switch (reductionFactor) {
    case 2:
        imageA = result = halfA;
        imageB = halfB;
        break;
    case 4:
        imageA = result = quarterA;
        imageB = quarterB;
        break;
    case 8:
        imageA = result = eighthA;
        imageB = eighthB;
        break;
    default:
        break;
    }
    if (reduced != nullptr && reductionFactor != 0) {
        result = reduced;
    }
    const int factor = reductionFactor != 0 ? reductionFactor : 1;
    const int workWidth = width / factor;
    const int workHeight = height / factor;
    const std::size_t sharedBytes = kSegmentTileElements * sizeof(T);
    gpuLaunch(k_gaussianFilterH<T>, rowSegmentGrid(workWidth, workHeight), blockSize1D, sharedBytes,
              stream, workWidth, workHeight, imageA->texObj, imageB->surfObj, R, s, passes);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    gpuLaunch(k_gaussianFilterV<T>, columnSegmentGrid(workWidth, workHeight), blockSize1D,
              sharedBytes, stream, workWidth, workHeight, imageB->texObj, result->surfObj, R, s,
              static_cast<unsigned int>(passes));
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
