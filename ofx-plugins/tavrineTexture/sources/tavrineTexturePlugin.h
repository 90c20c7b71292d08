#pragma once

#include "vorCommon/BasePlugin.h"
#include "vorCommon/HostMessages.h"

#include <cstdint>
#include <string>

namespace VOR {

class tavrineTextureProcessor;

// The Morvelane effect instance: builds the five look modules, renders a frame through the image
// processor, keeps the grain's curated colour choice and its twelve colour values in step, and
// passes every parameter change on to the module that owns the parameter.
class tavrineTexturePlugin : public VOR::BasePlugin {
public:
    // Checks the driver and the current GPU against what the kernels need, and says what is
    // missing through the host's persistent message and the log; nothing is allocated.
    tavrineTexturePlugin(OfxImageEffectHandle handle, const std::string& pluginName,
                         std::int32_t versionMajor, std::int32_t versionMinor,
                         std::int32_t versionPatch);
    // The last instance to go releases the GPU memory of every idle render context.
    ~tavrineTexturePlugin() override;

    // A finished batch render gives the GPU memory of the idle render contexts back; an
    // interactive one that of contexts idle for long.
    void endSequenceRender(const OFX::EndSequenceRenderArguments& args) override;

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

protected:
    void renderImpl(const OFX::RenderArguments& args) override;
    void paramChangedImpl(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                          bool isLoadingPreset) override;
    void presetLoadedImpl() override {}

    // Fetches both images, refuses a missing image (kOfxStatFailed) or two images that differ in
    // depth or components (kOfxStatErrValue), then hands the frame to the processor.
    void setupAndProcess(tavrineTextureProcessor& processor, const OFX::RenderArguments& args);

private:
    // Stops at the first module that cannot be built, which is logged; the instance goes on with
    // the modules built before it.
    void createModules();
    void followCuratedColorChoice(const std::string& paramName);

    // Set while the effect itself writes one side of the curated colour link, so that the
    // notifications of those writes do not write the other side back.
    bool syncingCuratedColors = false;
    VOR::GpuProblemMessage gpuProblem;
};

} // namespace VOR
