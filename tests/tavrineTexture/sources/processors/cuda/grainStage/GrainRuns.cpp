/*
 * Runs the CUDA grain kernels on host pixels for the tests. Each helper uploads its inputs,
 * launches one or more kernels, waits for the device and downloads what the kernels leave.
 * UploadedImage ties each device image to a scope, so inputs and outputs are released when the
 * helper returns. renderWithGrain runs the whole pipeline on the one test stream, then finds that
 * stream's cached render context under the shared mutex and runs the grain stage again to read its
 * working image. The settings builders stack: grainOnlySettings, then strongGrainSettings, then
 * greyDisplaySettings, which grainOnGrey renders and turns into offsets from the grey.
 */
#include "GrainRuns.h"

#include "DefaultLook.h"
#include "DeviceFrame.h"
#include "GrainProbes.h"
#include "GrainReference.h"
#include "processors/cuda/CudaGrainStage.h"
#include "processors/cuda/CudaGrainPixel.cuh"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using VOR::CudaRenderContext;
using VOR::GrainImageReads;
using VOR::GrainLayerTables;
using VOR::GrainRandoms;
using VOR::launchGrainInit;
using VOR::launchGrainShuffleLayers;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;

// Each noise layer holds two values per pixel: grainFieldNoise splits a pixel's six noise values
// into three layers of this many channels.
constexpr int kLayerChannels = 2;
// Row images and grain images given to the init and shuffle kernels have four channels.
constexpr int kImageChannels = 4;

// A GPU image holding the host pixels, released when the run ends.
class UploadedImage {
public:
    // Allocates a device image of the host image's size and channel count, then copies the pixels
    // into it.
    explicit UploadedImage(const HostImage& pixels)
        : image_(pixels.width, pixels.height, nullptr, pixels.channels) {
        uploadImage(image_, pixels);
    }
    // Leaves the device image unwritten, for a kernel to fill.
    UploadedImage(int width, int height, int channels) : image_(width, height, nullptr, channels) {}
    ~UploadedImage() { image_.release(); }
    // Copying is deleted so that each device image is released by a single destructor.
    UploadedImage(const UploadedImage&) = delete;
    UploadedImage& operator=(const UploadedImage&) = delete;

    const CudaHelperStruct_TexSurf& get() const { return image_; }

private:
    CudaHelperStruct_TexSurf image_;
};

// EXPECT rather than ASSERT, so a failed wait is recorded and the test goes on to download what it
// can.
void expectCleanRun() {
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
}

} // namespace

VOR::MorvelaneModulesSettings grainOnlySettings() {
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    settings.grain.enabled = true;
    return settings;
}

std::array<HostImage, 3> grainFieldNoise(int width, int height, const GrainRandoms& randoms) {
    // Draws noise for pixels 0 to width*height-1, six values per pixel, laid out pixel after
    // pixel.
    const std::vector<float> noise = runGrainPixelNoise(randoms, 0, width * height);
    std::array<HostImage, 3> layers = {HostImage(width, height, kLayerChannels),
                                       HostImage(width, height, kLayerChannels),
                                       HostImage(width, height, kLayerChannels)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row-major pixel index: in a 10-wide field, (3, 2) is pixel 23, and its noise starts
            // at value 138.
            const std::size_t pixel = static_cast<std::size_t>(y) * width + x;
            for (int value = 0; value < 6; ++value) {
                // Value v of a pixel goes to layer v/2, channel v%2: values 0 and 1 go to layer 0,
                // 2 and 3 to layer 1, 4 and 5 to layer 2.
                layers[value / 2].at(x, y, value % 2) = noise[pixel * 6 + value];
            }
        }
    }
    return layers;
}

std::array<HostImage, 2> runGrainImages(int width, int height, const GrainRandoms& randoms,
                                        const VOR::MorvelaneModulesSettings& settings) {
    const GrainLayerTables tables = grainLayerTables(settings.grain);
    std::array<HostImage, 2> images;
    for (int channel = 0; channel < 2; ++channel) {
        // The reads are asked for with channel + 1, so loop pass 0 builds grain image 1 and pass 1
        // builds grain image 2.
        const GrainImageReads reads = grainImageReads(width, height, settings, channel + 1);
        // The rows image is as wide as the grain image's columns but only grainSize rows tall. The
        // init kernel fills it and the shuffle kernel reads it.
        UploadedImage rows(reads.columns.extent, reads.rows.grainSize, kImageChannels);
        UploadedImage image(reads.columns.extent, reads.rows.extent, kImageChannels);
        launchGrainInit(randoms, tables, reads, channel, rows.get(), nullptr);
        // Both launches use the default stream, so the shuffle starts only after init has written
        // the rows.
        launchGrainShuffleLayers(tables, reads, rows.get(), image.get(), nullptr);
        // Waits before the download, and before rows and image are released at the end of the
        // pass.
        expectCleanRun();
        images[channel] = downloadImage(image.get());
    }
    return images;
}

namespace {

// The final kernel on images taken as they are (resampled by 1), into `output`.
void launchGrainExecAsTheyAre(const UploadedImage& image, const HostImage& edges,
                              const HostImage& regular, const HostImage& large,
                              const VOR::MorvelaneModulesSettings& settings,
                              const VOR::FrameOutput& output) {
    UploadedImage edgeMask(edges);
    UploadedImage grainImage1(regular);
    UploadedImage grainImage2(large);
    const int width = image.get().width;
    const int height = image.get().height;
    // Each axis gets the frame's own size twice and a factor of 1, so the kernel reads the grain
    // images pixel for pixel.
    const GrainImageReads asTheyAre{{width, width, 1.0f}, {height, height, 1.0f}};
    launchGrainExec(width, height, image.get(), edgeMask.get(), grainImage1.get(), asTheyAre,
                    grainImage2.get(), asTheyAre, settings, output, nullptr);
    expectCleanRun();
}

} // namespace

HostImage runGrainExec(const HostImage& working, const HostImage& edges, const HostImage& regular,
                       const HostImage& large, const VOR::MorvelaneModulesSettings& settings) {
    UploadedImage image(working);
    // An empty FrameOutput makes the kernel leave its result in the working image, which is
    // downloaded after the wait.
    launchGrainExecAsTheyAre(image, edges, regular, large, settings, VOR::FrameOutput{});
    return downloadImage(image.get());
}

HostImage runGrainExecToFrame(const HostImage& working, const HostImage& edges,
                              const HostImage& regular, const HostImage& large,
                              const VOR::MorvelaneModulesSettings& settings,
                              const HostImage& source) {
    UploadedImage image(working);
    DeviceFrame src(source.width, source.height);
    DeviceFrame dst(source.width, source.height);
    // The source must be on the device before the launch: the kernel reads it through the first
    // packed-rows view and writes the second.
    src.upload(source);
    launchGrainExecAsTheyAre(
        image, edges, regular, large, settings,
        VOR::FrameOutput{packedRows(static_cast<const float4*>(src.pixels()), source.width),
                         packedRows(dst.pixels(), source.width)});
    // launchGrainExecAsTheyAre has already waited, so dst holds the kernel's frame.
    return dst.download();
}

cudaStream_t grainTestStream() {
    // A function-local static is built once, even when tests run on several threads. If
    // cudaStreamCreate fails, the exception leaves it unbuilt, and the next call tries again. The
    // stream is never destroyed.
    static const cudaStream_t stream = [] {
        cudaStream_t made = nullptr;
        if (cudaStreamCreate(&made) != cudaSuccess) {
            throw std::runtime_error("no stream for the grain tests");
        }
        return made;
    }();
    return stream;
}

GrainRender renderWithGrain(const HostImage& source,
                            const VOR::MorvelaneModulesSettings& settings) {
    const cudaStream_t stream = grainTestStream();
    DeviceFrame src(source.width, source.height);
    DeviceFrame dst(source.width, source.height);
    src.upload(source);
    runCudaPipeline(stream, source.width, source.height, settings, src.pixels(), dst.pixels());
    // The pipeline must have finished before its cached context is looked up and its images are
    // read.
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    CudaRenderContext* context = nullptr;
    {
        // renderContexts is shared with the renderer, so it is read only under
        // renderContextsMutex.
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        // at throws std::out_of_range if the pipeline left no context under key (0, stream).
        context = &renderContexts.at(renderContextKey(0, stream));
    }
    // The second grain run gets an empty FrameOutput, so its result stays in the context's imageB
    // instead of going to the frame.
    runGrainStage(*context, source.width, source.height, settings, VOR::FrameOutput{}, stream);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return {downloadImage(*context->imageB), dst.download()};
}

HostImage acescctFrame(int width, int height, float alpha) {
    HostImage frame(width, height, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float across = static_cast<float>(x) / static_cast<float>(width);
            const float down = static_cast<float>(y) / static_cast<float>(height);
            // Red rises from 0.15 across the frame. In a 20-wide frame, x = 19 gives 0.15 + 0.5 *
            // 0.95 = 0.625. Green goes from 0.2 toward 0.6 down the frame, and blue from 0.3
            // toward 0.5 at the bottom-right corner.
            frame.at(x, y, 0) = 0.15f + 0.5f * across;
            frame.at(x, y, 1) = 0.2f + 0.4f * down;
            frame.at(x, y, 2) = 0.3f + 0.2f * across * down;
            frame.at(x, y, 3) = alpha;
        }
    }
    return frame;
}

VOR::MorvelaneModulesSettings strongGrainSettings() {
    VOR::MorvelaneModulesSettings settings = grainOnlySettings();
    VOR::GrainModuleSettings& grain = settings.grain;
    grain.blend = 0.4f;
    // A chained assignment gives all five brightness zones the same amount of 0.1.
    grain.luma0 = grain.luma1 = grain.luma2 = grain.luma3 = grain.luma4 = 0.1f;
    return settings;
}

VOR::MorvelaneModulesSettings greyDisplaySettings() {
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.visuEnabled = true;
    settings.grain.visualizeOptions = kGrainVisuSolidGrey;
    // The solid grey the grain is shown on, as an ACEScct code.
    settings.grain.visuSolid = 0.414f;
    return settings;
}

HostImage grainOnGrey(const VOR::MorvelaneModulesSettings& settings, int width, int height) {
    HostImage grain = renderWithGrain(acescctFrame(width, height), settings).working;
    // The grey is taken through the reference ACEScct-to-linear conversion and back, and that code
    // is subtracted from RGB. Alpha is left as rendered.
    const double greyCode = referenceLinToAcescct(referenceAcescctToLin(settings.grain.visuSolid));
    for (int y = 0; y < grain.height; ++y) {
        for (int x = 0; x < grain.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                grain.at(x, y, c) -= static_cast<float>(greyCode);
            }
        }
    }
    return grain;
}
