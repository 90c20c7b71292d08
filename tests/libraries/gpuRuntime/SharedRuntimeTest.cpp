/*
 * Loads a separately built probe module with dlopen and checks that it shares this program's GPU
 * runtime. The runtime library must sit next to the module, streams created here must be known to
 * the module, and a destroyed stream must be refused there too. Launches the module makes must
 * land on this program's stream and memory. The fixture resolves the two probe entry points in
 * SetUp, each test calls them through the stored function pointers, and TearDown unloads the
 * module.
 */
#include "RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

// The probe module is built like a bundle: the runtime library copied next to it, found there
// through its $ORIGIN run path, and shared with this program by soname.
class PluginProbe : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_LOCAL keeps the module's own symbols out of the global namespace, so the runtime
        // can only be shared through the runtime library's soname.
        module_ = dlopen(MORVELANE_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        queryStream_ =
            reinterpret_cast<cudaError_t (*)(cudaStream_t)>(dlsym(module_, "probeQueryStream"));
        launchStep_ = reinterpret_cast<cudaError_t (*)(cudaStream_t, float*, float)>(
            dlsym(module_, "probeLaunchStep"));
        // A missing symbol stops the test here, before any call through a null function pointer.
        ASSERT_NE(queryStream_, nullptr);
        ASSERT_NE(launchStep_, nullptr);
    }
    void TearDown() override {
        // SetUp can stop at its first assertion with module_ still null, so there may be nothing
        // to close.
        if (module_ != nullptr) {
            dlclose(module_);
        }
    }

    void* module_ = nullptr;
    cudaError_t (*queryStream_)(cudaStream_t) = nullptr;
    cudaError_t (*launchStep_)(cudaStream_t, float*, float) = nullptr;
};

TEST_F(PluginProbe, RuntimeLibraryIsCopiedNextToTheModule) {
    const std::filesystem::path module(MORVELANE_PROBE_MODULE);
    EXPECT_TRUE(std::filesystem::exists(module.parent_path() / MORVELANE_RUNTIME_SONAME));
}

TEST_F(PluginProbe, KnowsTheStreamsOfItsHost) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    EXPECT_EQ(queryStream_(stream), cudaSuccess);
    // The address of a local int was never made by any runtime, so the module must refuse it
    // without using it.
    int notAStream = 0;
    EXPECT_EQ(queryStream_(reinterpret_cast<cudaStream_t>(&notAStream)),
              cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    // The module refuses the handle once this program destroys it, so both sides see one table of
    // streams.
    EXPECT_EQ(queryStream_(stream), cudaErrorInvalidResourceHandle);
}

TEST_F(PluginProbe, LaunchesOnTheHostsStreamIntoTheHostsMemory) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    DeviceBuffer<float> value(1);
    value.upload({1.0f});
    // Both steps queue on the host's stream in order: 1 * 3 + 2 = 5, then 5 * 3 + 1 = 16, which
    // the download checks.
    EXPECT_EQ(launchStep_(stream, value.get(), 2.0f), cudaSuccess);
    EXPECT_EQ(launchStep_(stream, value.get(), 1.0f), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_EQ(value.download()[0], 16.0f);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

} // namespace
