#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Roles of the blur and resampling helpers' scratch images, apart from the roles their owner
// gives its own images. Helpers of the same size and channel count share them: they run one
// after another on one stream and keep nothing in them between applications.
constexpr int kScratchRoleA = 1000;
constexpr int kScratchRoleB = 1001;

// GPU images kept by size, channel count and role, made on first use and handed to everyone who
// asks for the same key. The owner counts its frames: what a frame no longer asks for is released
// once the stream has finished with it.
class CudaHelperStruct_ScratchImages {
public:
    explicit CudaHelperStruct_ScratchImages(cudaStream_t stream) : stream_(stream) {}
    // Waits for the stream, then releases every image.
    ~CudaHelperStruct_ScratchImages();
    CudaHelperStruct_ScratchImages(const CudaHelperStruct_ScratchImages&) = delete;
    CudaHelperStruct_ScratchImages& operator=(const CudaHelperStruct_ScratchImages&) = delete;

    // The image of this key, marked as used by the current frame; made when missing. Null when it
    // cannot be made: the failure is logged and nothing is kept, so a later call tries again.
    CudaHelperStruct_TexSurf* image(int width, int height, int channels, int role);

    void nextFrame() { ++frame_; }

    // Releases the images the current frame did not ask for, once the stream has finished with
    // them: after sizeChangeFrames frames without use when the frame used no image of their size
    // (the frame size changed; two frames let two instances of different sizes share a stream
    // without re-making their images each frame), else after idleFrames frames (their stage was
    // switched off).
    void releaseIdle(unsigned idleFrames, unsigned sizeChangeFrames);
    // Waits for the stream and releases every image.
    void releaseAll();

    // The owner has waited for the work queued on the stream, which may be gone: later releases
    // do not wait.
    void streamFinished() { streamFinished_ = true; }

    std::size_t imageCount() const { return entries_.size(); }
    // Bytes of device memory the images hold.
    std::size_t bytes() const;

private:
    struct Entry {
        int width;
        int height;
        int channels;
        int role;
        std::uint64_t lastUsed;
        std::unique_ptr<CudaHelperStruct_TexSurf> image;
    };

    cudaStream_t stream_;
    bool streamFinished_ = false;
    std::uint64_t frame_ = 0;
    std::vector<Entry> entries_;
};
