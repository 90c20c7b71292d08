// OFX::ImageProcessor: the window checks, the choice of exactly one processing path, the row
// bands of the CPU path, and exceptions raised on the host's threads.

#include "TestPlugin.h"

#include "ofxsProcessing.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testplugin::LoadedPlugin;
using testplugin::TestEffect;

// Records what process() called, in order, and every band the CPU path received.
class RecordingProcessor : public OFX::ImageProcessor {
public:
    using OFX::ImageProcessor::ImageProcessor;

    // Each path override only writes its name, so the calls string shows which paths process() ran
    // and in what order.
    void preProcess() override { record("pre"); }
    void processImagesOpenCL() override { record("opencl"); }
    void processImagesCUDA() override { record("cuda"); }
    void processImagesMetal() override { record("metal"); }
    // Can run on several host threads at once, hence the lock around the shared band list.
    void multiThreadProcessImages(OfxRectI window) override {
        std::lock_guard<std::mutex> lock(_mutex);
        bands.push_back(window);
        // Throws from the band holding failOnRow; with the default INT64_MIN no band can hold it,
        // since every int y1 is above that value.
        if (window.y1 <= failOnRow && failOnRow < window.y2) {
            throw std::runtime_error("band failed");
        }
    }
    void postProcess() override { record("post"); }

    std::string calls;
    std::vector<OfxRectI> bands;
    // 64-bit so the sentinel lies below every int row and the comparison cannot overflow.
    std::int64_t failOnRow = INT64_MIN;

private:
    void record(const char* name) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Names are joined with single spaces, giving strings such as "pre cuda post".
        calls += calls.empty() ? name : std::string(" ") + name;
    }
    std::mutex _mutex;
};

OFX::RenderArguments gpuArgs(bool openCL, bool cuda, bool metal) {
    // Static so the pointers stay valid after return; the address is only compared, never used as
    // a real queue.
    static int queue = 0;
    OFX::RenderArguments args;
    args.isEnabledOpenCLRender = openCL;
    args.isEnabledCudaRender = cuda;
    args.isEnabledMetalRender = metal;
    // All three pointers are set whatever the flags are, so the tests show what the processor
    // drops.
    args.pOpenCLCmdQ = &queue;
    args.pCudaStream = &queue;
    args.pMetalCmdQ = &queue;
    return args;
}

TEST_F(LoadedPlugin, ProcessRunsExactlyOnePathBetweenPreAndPost) {
    struct Case {
        bool openCL, cuda, metal;
        const char* calls;
    };
    // OpenCL wins over CUDA and CUDA over Metal when several flags are set; with none set the CPU
    // path runs between pre and post.
    const Case cases[] = {
        {true, true, true, "pre opencl post"},  {true, false, false, "pre opencl post"},
        {false, true, true, "pre cuda post"},   {false, true, false, "pre cuda post"},
        {false, false, true, "pre metal post"}, {false, false, false, "pre post"},
    };
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    for (const Case& c : cases) {
        RecordingProcessor processor(effect);
        processor.setRenderWindow({0, 0, 4, 3});
        processor.setGPURenderArgs(gpuArgs(c.openCL, c.cuda, c.metal));
        processor.process();
        EXPECT_EQ(processor.calls, c.calls) << c.openCL << c.cuda << c.metal;
        // CPU bands are recorded only when no GPU path was chosen.
        EXPECT_EQ(processor.bands.empty(), c.openCL || c.cuda || c.metal);
    }
}

// The destination image is there while the host renders, so the checks run inside the render.
TEST_F(LoadedPlugin, EmptyOrOutsideWindowsAreNotProcessed) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    testplugin::hooks().render = [](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
        std::unique_ptr<OFX::Image> destination(
            effect.fetchClip(kOfxImageEffectOutputClipName)->fetchImage(0.0));
        ASSERT_NE(destination, nullptr);
        // Each window is empty, inverted, or reaches past the destination on one side, up to the
        // whole int range, and none of them may reach even preProcess.
        const OfxRectI windows[] = {
            {0, 0, 0, 3}, {0, 0, 4, 0},  {2, 0, 1, 3},
            {0, 2, 4, 1}, {-1, 0, 4, 3}, {0, 0, 5, 3},
            {0, 0, 4, 4}, {0, -1, 4, 3}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        };
        for (const OfxRectI& window : windows) {
            RecordingProcessor processor(effect);
            processor.setDstImg(destination.get());
            processor.setRenderWindow(window);
            processor.process();
            EXPECT_EQ(processor.calls, "")
                << window.x1 << "," << window.y1 << " " << window.x2 << "," << window.y2;
        }
        RecordingProcessor inside(effect);
        inside.setDstImg(destination.get());
        // A window inside the destination runs pre and post; with no GPU arguments the CPU path
        // runs between them.
        inside.setRenderWindow({1, 1, 4, 3});
        inside.process();
        EXPECT_EQ(inside.calls, "pre post");
    };
    EXPECT_EQ(renderFrame(instance), kOfxStatOK);
}

TEST_F(LoadedPlugin, QueuesAreCopiedOnlyWithTheirFlags) {
    // Exposes the protected queue members so the test can see what setGPURenderArgs kept.
    class Exposing : public OFX::ImageProcessor {
    public:
        using OFX::ImageProcessor::ImageProcessor;
        void* cudaStream() const { return _pCudaStream; }
        void* openCLQueue() const { return _pOpenCLCmdQ; }
        void* metalQueue() const { return _pMetalCmdQ; }
    };
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    Exposing processor(effect);
    // Only the CUDA flag is set, so only the CUDA stream may be copied, although gpuArgs fills in
    // all three pointers.
    processor.setGPURenderArgs(gpuArgs(false, true, false));
    EXPECT_NE(processor.cudaStream(), nullptr);
    EXPECT_EQ(processor.openCLQueue(), nullptr);
    EXPECT_EQ(processor.metalQueue(), nullptr);
}

TEST_F(LoadedPlugin, UnimplementedGpuPathsRefuseAndMetalAndCpuDefaultsDoNothing) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    const std::pair<OFX::RenderArguments, OfxStatus> refusals[] = {
        {gpuArgs(true, false, false), kOfxStatErrUnsupported},
        {gpuArgs(false, true, false), kOfxStatErrUnsupported},
    };
    for (const auto& refusal : refusals) {
        // The base class is used, so its own default OpenCL and CUDA paths run and must throw a
        // Suite exception carrying kOfxStatErrUnsupported.
        OFX::ImageProcessor processor(effect);
        processor.setRenderWindow({0, 0, 4, 3});
        processor.setGPURenderArgs(refusal.first);
        try {
            processor.process();
            ADD_FAILURE() << "the default GPU path must refuse";
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), refusal.second);
        }
    }
    // The default Metal path and the default CPU work do nothing and must not throw, even for a
    // window that uses four CPU bands.
    for (const OFX::RenderArguments& args :
         {gpuArgs(false, false, true), gpuArgs(false, false, false)}) {
        OFX::ImageProcessor processor(effect);
        processor.setRenderWindow({0, 0, 4096, 64});
        processor.setGPURenderArgs(args);
        EXPECT_NO_THROW(processor.process());
    }
}

// Every row of the window in exactly one band, bands in row order per thread index.
void expectRowsCoveredOnce(const std::vector<OfxRectI>& bands, const OfxRectI& window,
                           const std::string& what) {
    // Rows are counted in 64 bits, because windows touch INT_MIN and INT_MAX.
    std::map<std::int64_t, int> rows;
    for (const OfxRectI& band : bands) {
        EXPECT_EQ(band.x1, window.x1) << what;
        EXPECT_EQ(band.x2, window.x2) << what;
        EXPECT_LT(band.y1, band.y2) << what << ": no empty band is passed on";
        for (std::int64_t y = band.y1; y < band.y2; ++y) {
            ++rows[y];
        }
    }
    // Example: y1 = INT_MIN and y2 = INT_MIN + 9 give a height of 9, worked out without int
    // overflow.
    const std::int64_t height = static_cast<std::int64_t>(window.y2) - window.y1;
    // The row count matching the height, with every count at 1, rules out both gaps and overlaps.
    EXPECT_EQ(static_cast<std::int64_t>(rows.size()), height) << what;
    for (const auto& row : rows) {
        EXPECT_GE(row.first, window.y1) << what;
        EXPECT_LT(row.first, window.y2) << what;
        EXPECT_EQ(row.second, 1) << what << " row " << row.first;
    }
}

TEST_F(LoadedPlugin, BandsCoverEveryRowOnceForHostileSizes) {
    struct Case {
        const char* what;
        OfxRectI window;
        unsigned int threads;
    };
    // The cases cover one-row and one-column windows, more threads than rows, a negative origin
    // and windows at both ends of the int range.
    const Case cases[] = {
        {"1x1, 4 threads", {0, 0, 1, 1}, 4},
        {"1xN", {0, 0, 1, 129}, 8},
        {"Nx1", {0, 0, 129, 1}, 8},
        {"3x7, 3 threads", {0, 0, 3, 7}, 3},
        {"127x129, 8 threads", {0, 0, 127, 129}, 8},
        {"more threads than rows", {0, 0, 16, 5}, 64},
        {"negative origin", {-10, -7, 10, 6}, 5},
        {"one thread", {0, 0, 9, 9}, 1},
        {"top of the int range", {0, INT_MAX - 7, 2, INT_MAX}, 3},
        {"bottom of the int range", {0, INT_MIN, 2, INT_MIN + 9}, 4},
    };
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    for (const Case& c : cases) {
        RecordingProcessor processor(effect);
        processor.setRenderWindow(c.window);
        // Every thread index is called in turn on this thread, so the split can be checked without
        // host threads.
        for (unsigned int thread = 0; thread < c.threads; ++thread) {
            processor.multiThreadFunction(thread, c.threads);
        }
        expectRowsCoveredOnce(processor.bands, c.window, c.what);
    }
}

TEST_F(LoadedPlugin, CpuPathUsesAtMostOneThreadPerHostCpu) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    struct Case {
        OfxRectI window;
        std::size_t bands;
    };
    // Threads = min(width, 4096) * height / 4096, clamped to [1, CPUs]; the host has 4.
    const Case cases[] = {
        {{0, 0, 100, 10}, 1},
        {{0, 0, 4096, 2}, 2},
        {{0, 0, 9000, 3}, 3},
        {{0, 0, 4096, 64}, 4},
    };
    for (const Case& c : cases) {
        RecordingProcessor processor(effect);
        processor.setRenderWindow(c.window);
        processor.process();
        EXPECT_EQ(processor.bands.size(), c.bands) << c.window.x2 << "x" << c.window.y2;
        expectRowsCoveredOnce(processor.bands, c.window, "cpu path");
    }
}

TEST_F(LoadedPlugin, ExceptionOnAHostThreadIsRaisedByProcess) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    RecordingProcessor processor(effect);
    processor.setRenderWindow({0, 0, 4096, 64});
    // Only the band that contains row 40 throws, on one of the host's threads.
    processor.failOnRow = 40;
    EXPECT_THROW(processor.process(), std::runtime_error);
    // process() rethrows on the calling thread after preProcess; postProcess never runs.
    EXPECT_EQ(processor.calls, "pre") << "postProcess is not reached after a failure";
}

} // namespace
