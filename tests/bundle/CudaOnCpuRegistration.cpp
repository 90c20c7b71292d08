// Registration of the test-only variant of the bundle: the shipped effect, which also declares
// CUDA rendering and CUDA streams, so that tests can drive its CUDA render path with streams of
// the CPU runtime. Never shipped: the CPU bundle a user installs declares no CUDA.

#include "MorvelaneIdentity.h"
#include "morvelanev10_PluginFactory.h"

namespace {

using VOR::morvelanev10_PluginFactory;

class CudaOnCpuFactory : public morvelanev10_PluginFactory {
public:
    using morvelanev10_PluginFactory::morvelanev10_PluginFactory;

    void describe(OFX::ImageEffectDescriptor& desc) override {
        morvelanev10_PluginFactory::describe(desc);
        desc.setSupportsCudaRender(true);
        desc.setSupportsCudaStream(true);
    }
};

} // namespace

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    static CudaOnCpuFactory factory(morvelane::kPluginIdentifier, morvelane::kFactoryVersionMajor,
                                    morvelane::kFactoryVersionMinor);
    ids.push_back(&factory);
}
