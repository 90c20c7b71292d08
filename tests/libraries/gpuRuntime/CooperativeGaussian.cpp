/*
 * Compiles the kernels' Gaussian source a second time inside namespace cooperative, where
 * TileWindow is the cooperative window over the harness's Block, and runs one chosen pass through
 * blockHarness::launch with the caller's grid, block, shared size and thread order. Each case
 * takes its kernel parameters from GaussianPassArguments. The result is the harness's launch
 * fault. For any type other than float4, the splitting column pass gives cudaErrorInvalidValue, as
 * does any pass value the switch does not name.
 */
#include "CooperativeGaussian.h"

#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/tileWindow.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

#include <type_traits>

// The native CPU forms belong to the kernels themselves, not to this second compilation of them.
#undef MORVELANE_CPU_FORM
// The #undef must come first, since redefining a function-like macro with a different body is
// ill-formed.
#define MORVELANE_CPU_FORM(...)

// The kernels' own source, compiled a second time in a namespace of its own, where TileWindow is
// CUDA's form over the harness's block. Everything the source includes is included above, so
// only its own declarations land in the namespace.
namespace cooperative {

// Declared before the include, so the kernels' unqualified TileWindow finds this alias within the
// namespace.
template <class T>
using TileWindow = gpuRuntime::detail::CooperativeTileWindow<T, blockHarness::Block>;

#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"

} // namespace cooperative

template <class T>
cudaError_t runCooperativeGaussianPass(GaussianPass pass, const GaussianPassArguments& arguments,
                                       dim3 grid, dim3 block, std::size_t sharedBytes,
                                       ThreadOrder order) {
    const GaussianPassArguments& a = arguments;
    switch (pass) {
    case GaussianPass::discreteRows:
        return blockHarness::launch(cooperative::k_gaussianFilterDiscreteH<T>, grid, block,
                                    sharedBytes, order, a.width, a.height, a.source, a.target,
                                    a.radius, a.weights);
    case GaussianPass::discreteColumns:
        return blockHarness::launch(cooperative::k_gaussianFilterDiscreteV<T>, grid, block,
                                    sharedBytes, order, a.width, a.height, a.source, a.target,
                                    a.radius, a.weights);
    case GaussianPass::analyticRows:
        return blockHarness::launch(cooperative::k_gaussianFilterH<T>, grid, block, sharedBytes,
                                    order, a.width, a.height, a.source, a.target, a.radius, a.sigma,
                                    a.passes);
    case GaussianPass::analyticColumns:
        // The column kernels take their pass count as unsigned, while the row kernels take the int
        // as it stands.
        return blockHarness::launch(cooperative::k_gaussianFilterV<T>, grid, block, sharedBytes,
                                    order, a.width, a.height, a.source, a.target, a.radius, a.sigma,
                                    static_cast<unsigned>(a.passes));
    case GaussianPass::analyticColumnsSplit:
        // For float and float2 this branch is discarded and never instantiated, so control reaches
        // the break and then cudaErrorInvalidValue.
        if constexpr (std::is_same_v<T, float4>) {
            return blockHarness::launch(
                cooperative::k_gaussianFilterVFinish<T, cooperative::SplitFinish>, grid, block,
                sharedBytes, order, a.width, a.height, a.source, a.radius, a.sigma,
                static_cast<unsigned>(a.passes),
                cooperative::SplitFinish{a.target, a.input, a.remainder});
        }
        break;
    }
    return cudaErrorInvalidValue;
}

// The definition lives only in this file, so the header's declaration links for just these three
// types.
template cudaError_t runCooperativeGaussianPass<float>(GaussianPass, const GaussianPassArguments&,
                                                       dim3, dim3, std::size_t, ThreadOrder);
template cudaError_t runCooperativeGaussianPass<float2>(GaussianPass, const GaussianPassArguments&,
                                                        dim3, dim3, std::size_t, ThreadOrder);
template cudaError_t runCooperativeGaussianPass<float4>(GaussianPass, const GaussianPassArguments&,
                                                        dim3, dim3, std::size_t, ThreadOrder);
