#pragma once

#include "GpuTestImages.h"
#include "gpuRuntime/cudaRuntime.h"

// A width x height frame of float RGBA pixels in device memory, in packed rows, as a host hands
// it to the effect.
class DeviceFrame {
public:
    DeviceFrame(int width, int height);
    ~DeviceFrame();
    DeviceFrame(const DeviceFrame&) = delete;
    DeviceFrame& operator=(const DeviceFrame&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    float4* pixels() const { return pixels_; }

    // A four-channel host image of the frame's size.
    void upload(const HostImage& image);
    // Waits for all queued GPU work first.
    HostImage download() const;

private:
    int width_;
    int height_;
    float4* pixels_ = nullptr;
};
