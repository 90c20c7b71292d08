#pragma once

// Registration: one factory object per plug-in in the binary. The plug-in supplies
// OFX::Plugin::getPluginIDs; the support layer calls it once, on the host's first call of
// OfxGetNumberOfPlugins or OfxGetPlugin, and exports the plug-ins it lists.

#include "ofxImageEffect.h"
#include "ofxsEnums.h"

#include <string>
#include <vector>

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

// The virtual functions keep this slot order; the destructor is protected and not virtual
// because factories are static objects that nobody deletes through this interface.
class PluginFactory {
public:
    virtual void load() {}
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor& desc) = 0;
    virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() = 0;

protected:
    PluginFactory() = default;
    PluginFactory(const PluginFactory&) = default;
    PluginFactory& operator=(const PluginFactory&) = default;
    ~PluginFactory() = default;
};

typedef std::vector<PluginFactory*> PluginFactoryArray;

namespace Plugin {
// Supplied by the plug-in: appends the address of each of its factories.
void getPluginIDs(PluginFactoryArray& ids);
} // namespace Plugin

namespace Private {
// The action dispatcher shared by every plug-in of the binary; never raises.
OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const std::string& pluginUID) noexcept;
} // namespace Private

// Gives each factory class its own C entry point, bound to the class's unique id: the
// identifier followed by the major and the minor version in decimal.
template <class FACTORY> class FactoryMainEntryHelper {
protected:
    FactoryMainEntryHelper(const std::string& id, unsigned int versionMajor,
                           unsigned int versionMinor)
        : _id(id), _maj(versionMajor), _min(versionMinor) {
        _uid = id + std::to_string(versionMajor) + std::to_string(versionMinor);
    }

    const std::string& getHelperID() const { return _id; }
    const std::string& getHelperUID() const { return _uid; }
    unsigned int getHelperMajorVersion() const { return _maj; }
    unsigned int getHelperMinorVersion() const { return _min; }

    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) noexcept {
        return Private::mainEntryStr(action, handle, inArgs, outArgs, _uid);
    }

    static std::string _uid;
    std::string _id;
    unsigned int _maj;
    unsigned int _min;
};

template <class FACTORY> std::string FactoryMainEntryHelper<FACTORY>::_uid;

template <class FACTORY>
class PluginFactoryHelper : public FactoryMainEntryHelper<FACTORY>, public PluginFactory {
public:
    PluginFactoryHelper(const std::string& id, unsigned int versionMajor, unsigned int versionMinor)
        : FactoryMainEntryHelper<FACTORY>(id, versionMajor, versionMinor) {}

    OfxPluginEntryPoint* getMainEntry() override {
        return &FactoryMainEntryHelper<FACTORY>::mainEntry;
    }
    const std::string& getID() const override { return this->getHelperID(); }
    const std::string& getUID() const override { return this->getHelperUID(); }
    unsigned int getMajorVersion() const override { return this->getHelperMajorVersion(); }
    unsigned int getMinorVersion() const override { return this->getHelperMinorVersion(); }
};

} // namespace OFX

// Declares CLASS as a factory with the given bodies for load and unload ({} for nothing).
#define mDeclarePluginFactory(CLASS, LOADFUNCDEF, UNLOADFUNCDEF)                                   \
    class CLASS : public OFX::PluginFactoryHelper<CLASS> {                                         \
    public:                                                                                        \
        CLASS(const std::string& id, unsigned int verMaj, unsigned int verMin)                     \
            : OFX::PluginFactoryHelper<CLASS>(id, verMaj, verMin) {}                               \
        void load() override LOADFUNCDEF void unload() override UNLOADFUNCDEF                      \
            void describe(OFX::ImageEffectDescriptor& desc) override;                              \
        void describeInContext(OFX::ImageEffectDescriptor& desc,                                   \
                               OFX::ContextEnum context) override;                                 \
        OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,                              \
                                         OFX::ContextEnum context) override;                       \
    }
