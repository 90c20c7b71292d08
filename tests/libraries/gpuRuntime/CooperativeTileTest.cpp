#include "CooperativeGaussian.h"
#include "RuntimeTestSupport.h"

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

// CUDA's TileWindow, run on the CPU with real barriers inside the effect's Gaussian passes, must
// give bit for bit what the CPU backend's TileWindow gives, on images whose sizes cut tiles
// anywhere and whose texels are hostile.
namespace {

struct PassCase {
    GaussianPass pass;
    int channels;
    int width;
    int height;
    unsigned blockSize;
    int radius;
    ThreadOrder order = ThreadOrder::rising;
};

const char* orderName(ThreadOrder order) {
    switch (order) {
    case ThreadOrder::rising:
        return "rising";
    case ThreadOrder::falling:
        return "falling";
    case ThreadOrder::concurrent:
        return "concurrent";
    }
    return "";
}

std::string caseName(const PassCase& c) {
    static const char* const passes[] = {"DiscreteRows", "DiscreteColumns", "AnalyticRows",
                                         "AnalyticColumns", "AnalyticColumnsSplit"};
    return std::string(passes[static_cast<int>(c.pass)]) + "_" + std::to_string(c.channels) +
           "ch_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_block" +
           std::to_string(c.blockSize) + "_r" + std::to_string(c.radius) + "_" + orderName(c.order);
}

void PrintTo(const PassCase& c, std::ostream* out) {
    *out << caseName(c);
}

bool isDiscrete(GaussianPass pass) {
    return pass == GaussianPass::discreteRows || pass == GaussianPass::discreteColumns;
}

bool alongRows(GaussianPass pass) {
    return pass == GaussianPass::discreteRows || pass == GaussianPass::analyticRows;
}

// Values over several decades of both signs, with NaN, infinities, zeros of both signs and
// denormals among them.
std::vector<float> hostileTexels(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-2.0f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 19);
    const float specials[] = {
        std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),  -0.0f,
        std::numeric_limits<float>::denorm_min(), 1e30f};
    std::vector<float> texels(count);
    for (float& texel : texels) {
        const int k = kind(generator);
        texel = k < 6 ? specials[k] : value(generator) * std::pow(10.0f, static_cast<float>(k % 4));
    }
    return texels;
}

// Equal bits, or both NaN.
bool sameValue(float a, float b) {
    std::uint32_t bitsA;
    std::uint32_t bitsB;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB || (std::isnan(a) && std::isnan(b));
}

template <class T>
void launchCpuPass(const PassCase& c, const GaussianPassArguments& a, dim3 grid, dim3 block,
                   std::size_t sharedBytes) {
    switch (c.pass) {
    case GaussianPass::discreteRows:
        gpuLaunch(k_gaussianFilterDiscreteH<T>, grid, block, sharedBytes, nullptr, a.width,
                  a.height, a.source, a.target, a.radius, a.weights);
        break;
    case GaussianPass::discreteColumns:
        gpuLaunch(k_gaussianFilterDiscreteV<T>, grid, block, sharedBytes, nullptr, a.width,
                  a.height, a.source, a.target, a.radius, a.weights);
        break;
    case GaussianPass::analyticRows:
        gpuLaunch(k_gaussianFilterH<T>, grid, block, sharedBytes, nullptr, a.width, a.height,
                  a.source, a.target, a.radius, a.sigma, a.passes);
        break;
    case GaussianPass::analyticColumns:
        gpuLaunch(k_gaussianFilterV<T>, grid, block, sharedBytes, nullptr, a.width, a.height,
                  a.source, a.target, a.radius, a.sigma, static_cast<unsigned>(a.passes));
        break;
    case GaussianPass::analyticColumnsSplit:
        if constexpr (std::is_same_v<T, float4>) {
            // Named first: the template's arguments would split the launch macro's.
            constexpr auto splittingPass = k_gaussianFilterVFinish<T, SplitFinish>;
            gpuLaunch(splittingPass, grid, block, sharedBytes, nullptr, a.width, a.height, a.source,
                      a.radius, a.sigma, static_cast<unsigned>(a.passes),
                      SplitFinish{a.target, a.input, a.remainder});
        }
        break;
    }
}

// Mismatches of the cooperative run against the CPU form's, the first few reported.
void expectSameTexels(const PassCase& c, const char* image, const std::vector<float>& cooperative,
                      const std::vector<float>& expected) {
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!sameValue(cooperative[i], expected[i]) && mismatches++ < 5) {
            ADD_FAILURE() << image << " pixel " << i / c.channels % c.width << ","
                          << i / c.channels / c.width << " channel " << i % c.channels
                          << ": cooperative " << cooperative[i] << ", CPU form " << expected[i];
        }
    }
    EXPECT_EQ(mismatches, 0u) << image;
}

template <class T> void comparePass(const PassCase& c) {
    const std::size_t texels = static_cast<std::size_t>(c.width) * c.height * c.channels;
    const TestImage source(c.width, c.height, c.channels, cudaFilterModeLinear,
                           hostileTexels(texels, 7u + static_cast<unsigned>(texels)));
    TestImage target(c.width, c.height, c.channels, cudaFilterModeLinear,
                     std::vector<float>(texels, -7.0f));
    // The splitting pass leaves its remainder in its input, as the equalizer's splits do.
    const std::vector<float> inputTexels = hostileTexels(texels, 11u);
    TestImage input(c.width, c.height, c.channels, cudaFilterModeLinear, inputTexels);
    // A normalised table of r + 1 one-sided weights for the discrete passes.
    std::vector<float> table(static_cast<std::size_t>(c.radius) + 1);
    double sum = 0.0;
    for (int i = 0; i <= c.radius; ++i) {
        table[i] = static_cast<float>(std::exp(-0.5 * i * i / (0.6 * 0.6 * c.radius * c.radius)));
        sum += (i == 0 ? 1.0 : 2.0) * table[i];
    }
    for (float& weight : table) {
        weight = static_cast<float>(weight / sum);
    }
    DeviceBuffer<float> weights(table.size());
    weights.upload(table);

    const int length = alongRows(c.pass) ? c.width : c.height;
    const int lines = alongRows(c.pass) ? c.height : c.width;
    const dim3 grid((static_cast<unsigned>(length) + c.blockSize - 1) / c.blockSize,
                    static_cast<unsigned>(lines));
    const dim3 block(c.blockSize);
    const std::size_t sharedBytes =
        (isDiscrete(c.pass) ? c.blockSize + 2 * static_cast<std::size_t>(c.radius)
                            : 3 * static_cast<std::size_t>(c.blockSize)) *
        sizeof(T);
    const GaussianPassArguments arguments{c.width,
                                          c.height,
                                          source.texture(),
                                          target.surface(),
                                          c.radius,
                                          static_cast<float>(c.radius) / 3.0f,
                                          c.radius / static_cast<int>(c.blockSize),
                                          weights.get(),
                                          input.surface(),
                                          input.surface()};

    cudaGetLastError();
    launchCpuPass<T>(c, arguments, grid, block, sharedBytes);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> expected = target.download();
    const std::vector<float> expectedRemainder = input.download();

    target.upload(std::vector<float>(texels, -7.0f));
    input.upload(inputTexels);
    EXPECT_EQ(runCooperativeGaussianPass<T>(c.pass, arguments, grid, block, sharedBytes, c.order),
              cudaSuccess);
    expectSameTexels(c, "target", target.download(), expected);
    expectSameTexels(c, "remainder", input.download(), expectedRemainder);
}

class CooperativeTile : public ::testing::TestWithParam<PassCase> {};

TEST_P(CooperativeTile, MatchesTheCpuFormBitForBit) {
    const PassCase c = GetParam();
    switch (c.channels) {
    case 1:
        comparePass<float>(c);
        break;
    case 2:
        comparePass<float2>(c);
        break;
    default:
        comparePass<float4>(c);
        break;
    }
}

// One thread at a time by rising and by falling index shows a missing barrier in any build; all
// threads at once has no fixed order, and only the ThreadSanitizer build can tell its races.
std::vector<ThreadOrder> threadOrders() {
#if defined(__SANITIZE_THREAD__)
    return {ThreadOrder::rising, ThreadOrder::falling, ThreadOrder::concurrent};
#else
    return {ThreadOrder::rising, ThreadOrder::falling};
#endif
}

// The 127x129 images and the blocks of 1024 threads are the heavy cases (see CMakeLists.txt).
std::vector<PassCase> passCases() {
    struct Size {
        int width;
        int height;
    };
    // 1x1, a line each way, odd sizes, and widths that end a tile exactly, one past it, and
    // inside the fourth tile.
    const Size small[] = {{1, 1}, {1, 37}, {37, 1}, {3, 7}, {64, 3}, {65, 2}};
    const GaussianPass passes[] = {GaussianPass::discreteRows, GaussianPass::discreteColumns,
                                   GaussianPass::analyticRows, GaussianPass::analyticColumns,
                                   GaussianPass::analyticColumnsSplit};
    std::vector<PassCase> shapes;
    for (const GaussianPass pass : passes) {
        // Analytic radii: within the first tile, and one and two further tile pairs.
        const std::vector<int> radii =
            isDiscrete(pass) ? std::vector<int>{1, 3} : std::vector<int>{5, 40, 70};
        for (const Size size : small) {
            for (const int radius : radii) {
                shapes.push_back({pass, 4, size.width, size.height, 32, radius});
            }
        }
        const int radius = radii.back();
        if (pass != GaussianPass::analyticColumnsSplit) {
            shapes.push_back({pass, 1, 3, 7, 32, radius});
            shapes.push_back({pass, 2, 65, 2, 32, radius});
        }
        shapes.push_back({pass, 4, 127, 129, 32, radius});
        // The production block of 1024 threads.
        shapes.push_back({pass, 4, 3, 7, 1024, radius});
    }
    shapes.push_back({GaussianPass::analyticRows, 4, 1500, 2, 1024, 1100});
    std::vector<PassCase> cases;
    for (PassCase shape : shapes) {
        for (const ThreadOrder order : threadOrders()) {
            shape.order = order;
            cases.push_back(shape);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Passes, CooperativeTile, ::testing::ValuesIn(passCases()),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                             return caseName(info.param);
                         });

} // namespace
