#include "DeviceFrame.h"
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "gpuRuntime/backend.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaDevice.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using VOR::architecturesRun;
using VOR::CudaFrameStatus;
using VOR::releaseRenderContexts;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;
using VOR::ScopedDevice;

HostImage gradient(int width, int height) {
    HostImage image(width, height, 4);
    for (std::size_t i = 0; i < image.values.size(); ++i) {
        image.values[i] = i % 4 == 3 ? 1.0f : -0.2f + 0.011f * static_cast<float>(i % 157);
    }
    return image;
}

// A machine of two devices for the test, and one device of the defaults after it.
class TwoDevices : public ::testing::Test {
protected:
    void SetUp() override { gpuRuntime::setDeviceCount(2); }
    void TearDown() override {
        releaseRenderContexts();
        gpuRuntime::resetDevices();
        gpuRuntime::setDeviceMemorySize(std::size_t{8} << 30);
    }
};

// A source and a destination made on the device, with the source landed.
struct FramesOn {
    FramesOn(int device, const HostImage& source) {
        const ScopedDevice on(device);
        src = std::make_unique<DeviceFrame>(source.width, source.height);
        dst = std::make_unique<DeviceFrame>(source.width, source.height);
        src->upload(source);
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    }
    std::unique_ptr<DeviceFrame> src;
    std::unique_ptr<DeviceFrame> dst;
};

cudaStream_t streamOn(int device) {
    const ScopedDevice on(device);
    cudaStream_t stream = nullptr;
    EXPECT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
    return stream;
}

CudaFrameStatus render(cudaStream_t stream, const FramesOn& frames,
                       const VOR::MorvelaneModulesSettings& settings,
                       std::string* reason = nullptr) {
    const CudaFrameStatus status =
        runCudaPipeline(stream, frames.src->width(), frames.src->height(), settings,
                        frames.src->pixels(), frames.dst->pixels(), reason);
    int device = 0;
    EXPECT_EQ(cudaStreamGetDevice(stream, &device), cudaSuccess);
    const ScopedDevice on(device);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return status;
}

// A frame on a stream of the second device, rendered by a thread current on the first: the work
// and the memory go to the stream's device, the result is the first device's, and the host's
// current device is left as it was.
TEST_F(TwoDevices, AFrameRendersOnTheDeviceOfItsStream) {
    const HostImage source = gradient(37, 21);
    const HostImage expected = renderFrame(OwnedStream().get(), source, everyStageOn());
    releaseRenderContexts();

    const cudaStream_t stream = streamOn(1);
    const FramesOn frames(1, source);
    const std::size_t firstDevice = gpuRuntime::deviceMemoryInUse(0);
    const std::size_t secondDevice = gpuRuntime::deviceMemoryInUse(1);
    EXPECT_EQ(render(stream, frames, everyStageOn()), CudaFrameStatus::rendered);
    EXPECT_EQ(currentDevice(), 0);
    EXPECT_TRUE(identicalBits(frames.dst->download(), expected));
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(0), firstDevice);
    EXPECT_GT(gpuRuntime::deviceMemoryInUse(1), secondDevice);
    {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        EXPECT_EQ(renderContexts.count(renderContextKey(1, stream)), 1u);
        EXPECT_EQ(renderContexts.count(renderContextKey(0, stream)), 0u);
    }

    // Released from a thread current on the first device, the context frees the second's memory.
    releaseRenderContexts();
    EXPECT_EQ(currentDevice(), 0);
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(1), secondDevice);
    const ScopedDevice on(1);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

// The legacy stream of each device is a stream of its own: two devices' frames on the null
// stream get two contexts.
TEST_F(TwoDevices, TheNullStreamOfEachDeviceHasItsOwnContext) {
    const HostImage source = gradient(16, 9);
    const FramesOn first(0, source);
    const FramesOn second(1, source);
    EXPECT_EQ(render(nullptr, first, everyStageOn()), CudaFrameStatus::rendered);
    {
        const ScopedDevice on(1);
        EXPECT_EQ(render(nullptr, second, everyStageOn()), CudaFrameStatus::rendered);
    }
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    EXPECT_EQ(renderContexts.count(renderContextKey(0, nullptr)), 1u);
    EXPECT_EQ(renderContexts.count(renderContextKey(1, nullptr)), 1u);
}

struct SupportCase {
    const char* name;
    int driverVersion;
    int major;
    int minor;
    // Texts the refusal names, or none when the frame renders.
    std::vector<std::string> named;
};

void PrintTo(const SupportCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceSupport : public ::testing::TestWithParam<SupportCase> {
protected:
    void TearDown() override {
        releaseRenderContexts();
        gpuRuntime::resetDevices();
    }
};

// A driver or a GPU that cannot run the kernels is refused before anything is made, with one line
// that names what it has and what is needed; the others render.
TEST_P(DeviceSupport, RefusesWhatCannotRunTheKernelsBeforeAnyAllocation) {
    const SupportCase& c = GetParam();
    gpuRuntime::setDeviceCount(2);
    gpuRuntime::setDriverVersion(c.driverVersion);
    gpuRuntime::setComputeCapability(1, c.major, c.minor);
    const cudaStream_t stream = streamOn(1);
    const FramesOn frames(1, gradient(12, 8));
    const std::size_t inUse = gpuRuntime::deviceMemoryInUse(1);
    LogCapture log;
    std::string reason;
    const CudaFrameStatus status = render(stream, frames, everyStageOn(), &reason);
    if (c.named.empty()) {
        EXPECT_EQ(status, CudaFrameStatus::rendered) << reason;
    } else {
        EXPECT_EQ(status, CudaFrameStatus::unsupportedDevice);
        EXPECT_EQ(gpuRuntime::deviceMemoryInUse(1), inUse);
        const std::string text = log.newText();
        EXPECT_EQ(occurrences(text, "[error]"), 1u) << text;
        for (const std::string& part : c.named) {
            EXPECT_NE(reason.find(part), std::string::npos) << reason;
            EXPECT_NE(text.find(part), std::string::npos) << text;
        }
    }
    const ScopedDevice on(1);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceSupport,
    ::testing::Values(
        SupportCase{"turing", 13000, 7, 5, {}}, SupportCase{"orin", 13000, 8, 7, {}},
        SupportCase{"blackwellWorkstation", 13000, 12, 1, {}},
        SupportCase{"laterThanEveryBuild", 13020, 13, 0, {}},
        SupportCase{"volta", 13000, 7, 0, {"compute capability 7.0", "7.5"}},
        SupportCase{"pascal", 13000, 6, 1, {"compute capability 6.1", "7.5"}},
        // Machine code of 10.0 does not run on 11.0, and PTX of 12.0 is newer than it.
        SupportCase{"thor", 13000, 11, 0, {"compute capability 11.0", "12.0 or newer"}},
        SupportCase{"oldDriver", 12040, 8, 6, {"CUDA 12.4", "CUDA 13.0"}},
        SupportCase{"noDriver", 0, 8, 6, {"no NVIDIA driver", "CUDA 13.0"}}));

struct ArchitectureCase {
    const char* architectures;
    int major;
    int minor;
    bool runs;
};

TEST(BundleArchitectures, RunWhereTheirMachineCodeOrPtxRuns) {
    const ArchitectureCase cases[] = {
        {"75-real 86-real", 7, 5, true},
        {"75-real 86-real", 7, 7, true},
        {"75-real 86-real", 8, 0, false},
        {"75-real 86-real", 8, 9, true},
        {"75-real 86-real", 9, 0, false},
        {"80-virtual", 9, 0, true},
        {"80-virtual", 7, 5, false},
        {"80", 8, 0, true},
        {"80", 12, 0, true},
        {"120-virtual", 12, 0, true},
        {"", 8, 0, false},
        {"native all", 8, 0, false},
    };
    for (const ArchitectureCase& c : cases) {
        EXPECT_EQ(architecturesRun(c.architectures, c.major, c.minor), c.runs)
            << "\"" << c.architectures << "\" on " << c.major << "." << c.minor;
    }
}

// A host buffer off float4's alignment is refused before anything reads it: the device keeps no
// fault and the destination stays as it was.
TEST(MisalignedImage, IsRefusedBeforeAnyLaunch) {
    OwnedStream stream;
    DeviceFrame src(9, 5);
    DeviceFrame dst(9, 5);
    src.upload(gradient(9, 5));
    dst.upload(HostImage(9, 5, 4, -3.0f));
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const auto offBy4 = [](const float4* pixels) {
        return reinterpret_cast<const float4*>(reinterpret_cast<const char*>(pixels) + 4);
    };
    LogCapture log;
    std::string reason;
    EXPECT_EQ(runCudaPipeline(stream.get(), 8, 5, everyStageOn(), offBy4(src.pixels()),
                              dst.pixels(), &reason),
              CudaFrameStatus::misalignedImage);
    EXPECT_EQ(runCudaPipeline(stream.get(), 8, 5, filledSettings(), src.pixels(),
                              const_cast<float4*>(offBy4(dst.pixels())), &reason),
              CudaFrameStatus::misalignedImage);
    EXPECT_NE(reason.find("16 bytes"), std::string::npos) << reason;
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_TRUE(identicalBits(dst.download(), HostImage(9, 5, 4, -3.0f)));
    EXPECT_EQ(occurrences(log.newText(), "[error]"), 2u);
}

} // namespace
