#include "MorvelaneIdentity.h"
#include "morvelanev10_PluginFactory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // Built on first use, once, even when two threads register at the same time.
    static VOR::morvelanev10_PluginFactory factory(morvelane::kPluginIdentifier,
                                                   morvelane::kFactoryVersionMajor,
                                                   morvelane::kFactoryVersionMinor);
    ids.push_back(&factory);
}
