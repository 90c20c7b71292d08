#pragma once

// Small owners of runtime objects for the GPU runtime tests, strict asynchrony for one test, and
// reading a launch's error. Scenarios that fault the device run in a fresh process
// (FreshProcess.h).

#include "FreshProcess.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cudaRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

// A stream made with the given flags, destroyed with the owner.
class Stream {
public:
    explicit Stream(unsigned int flags) {
        EXPECT_EQ(cudaStreamCreateWithFlags(&handle_, flags), cudaSuccess);
    }
    ~Stream() { cudaStreamDestroy(handle_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    cudaStream_t get() const { return handle_; }

private:
    cudaStream_t handle_ = nullptr;
};

// Device memory of `count` elements of T, freed with the owner.
template <class T> class DeviceBuffer {
public:
    explicit DeviceBuffer(std::size_t count) : count_(count) {
        EXPECT_EQ(cudaMalloc(&data_, count * sizeof(T)), cudaSuccess);
    }
    ~DeviceBuffer() { cudaFree(data_); }
    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;

    T* get() const { return data_; }

    void upload(const std::vector<T>& values) {
        ASSERT_EQ(values.size(), count_);
        ASSERT_EQ(cudaMemcpy(data_, values.data(), count_ * sizeof(T), cudaMemcpyHostToDevice),
                  cudaSuccess);
        // Lands the copy for work on every stream, also under strict asynchrony.
        ASSERT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
    }

    std::vector<T> download() const {
        std::vector<T> values(count_);
        EXPECT_EQ(cudaMemcpy(values.data(), data_, count_ * sizeof(T), cudaMemcpyDeviceToHost),
                  cudaSuccess);
        return values;
    }

private:
    std::size_t count_;
    T* data_ = nullptr;
};

// A width x height image of `channels` floats per texel (1, 2 or 4) with a texture object
// (normalised coordinates, clamp addressing, the given filter) and a surface object.
class TestImage {
public:
    TestImage(int width, int height, int channels, cudaTextureFilterMode filter,
              const std::vector<float>& texels)
        : width_(width), height_(height), channels_(channels) {
        const cudaChannelFormatDesc format =
            cudaCreateChannelDesc(32, channels > 1 ? 32 : 0, channels > 2 ? 32 : 0,
                                  channels > 2 ? 32 : 0, cudaChannelFormatKindFloat);
        EXPECT_EQ(cudaMallocArray(&array_, &format, width, height, cudaArraySurfaceLoadStore),
                  cudaSuccess);
        upload(texels);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = array_;
        cudaTextureDesc sampling{};
        sampling.addressMode[0] = cudaAddressModeClamp;
        sampling.addressMode[1] = cudaAddressModeClamp;
        sampling.filterMode = filter;
        sampling.readMode = cudaReadModeElementType;
        sampling.normalizedCoords = 1;
        EXPECT_EQ(cudaCreateTextureObject(&texture_, &resource, &sampling, nullptr), cudaSuccess);
        EXPECT_EQ(cudaCreateSurfaceObject(&surface_, &resource), cudaSuccess);
    }
    ~TestImage() {
        cudaDestroyTextureObject(texture_);
        cudaDestroySurfaceObject(surface_);
        cudaFreeArray(array_);
    }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    cudaTextureObject_t texture() const { return texture_; }
    cudaSurfaceObject_t surface() const { return surface_; }
    cudaArray_t array() const { return array_; }

    void upload(const std::vector<float>& texels) {
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_ * sizeof(float);
        ASSERT_EQ(texels.size(), static_cast<std::size_t>(width_) * height_ * channels_);
        ASSERT_EQ(cudaMemcpy2DToArray(array_, 0, 0, texels.data(), rowBytes, rowBytes, height_,
                                      cudaMemcpyHostToDevice),
                  cudaSuccess);
        ASSERT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
    }

    std::vector<float> download() const {
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_ * sizeof(float);
        std::vector<float> texels(static_cast<std::size_t>(width_) * height_ * channels_);
        EXPECT_EQ(cudaMemcpy2DFromArray(texels.data(), rowBytes, array_, 0, 0, rowBytes, height_,
                                        cudaMemcpyDeviceToHost),
                  cudaSuccess);
        return texels;
    }

private:
    int width_;
    int height_;
    int channels_;
    cudaArray_t array_ = nullptr;
    cudaTextureObject_t texture_ = 0;
    cudaSurfaceObject_t surface_ = 0;
};

// Strict asynchrony on or off for one test; the mode before it comes back with it.
class StrictAsynchrony {
public:
    explicit StrictAsynchrony(bool on) : before_(gpuRuntime::strictAsynchrony()) {
        gpuRuntime::setStrictAsynchrony(on);
    }
    ~StrictAsynchrony() { gpuRuntime::setStrictAsynchrony(before_); }
    StrictAsynchrony(const StrictAsynchrony&) = delete;
    StrictAsynchrony& operator=(const StrictAsynchrony&) = delete;

private:
    bool before_;
};

// The launch error of `launch`, as cudaGetLastError reads it right after. Errors that earlier
// calls left on this thread are cleared first: they are not this launch's.
template <class Launch> cudaError_t launchError(Launch&& launch) {
    cudaGetLastError();
    launch();
    return cudaGetLastError();
}

// Prints "label=<error name> " for a scenario's observations.
inline void report(const char* label, cudaError_t error) {
    std::fprintf(stderr, "%s=%s ", label, cudaGetErrorName(error));
}
