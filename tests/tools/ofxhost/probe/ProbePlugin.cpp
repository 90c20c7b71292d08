// Test tooling, not shipped: the probe plug-in (see ProbeParams.h), on the bare C API.

#include "ProbeParams.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>
#include <ofxMemory.h>
#include <ofxParam.h>
#include <ofxProperty.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// setHost stores host before load; load fills the four suite pointers, which every later action
// uses, and fails with a missing-host-feature status if any fetch comes back null.
OfxHost* host = nullptr;
const OfxPropertySuiteV1* props = nullptr;
const OfxParameterSuiteV1* params = nullptr;
const OfxImageEffectSuiteV1* effects = nullptr;
const OfxMemorySuiteV1* memory = nullptr;

// defaults holds up to four components; integral picks integer or double property setters, and a
// maximum of 0 means no range is set at all.
struct NumericParam {
    const char* name;
    const char* type;
    int components;
    bool integral;
    double defaults[4];
    int maximum; // integers only; 0: no range
};

// Eight numeric parameters, from one to four components; only "int" gets a range.
const NumericParam numericParams[] = {
    {"int", kOfxParamTypeInteger, 1, true, {1}, 100},
    {"double", kOfxParamTypeDouble, 1, false, {0.5}, 0},
    {"rgb", kOfxParamTypeRGB, 3, false, {0.1, 0.2, 0.3}, 0},
    {"rgba", kOfxParamTypeRGBA, 4, false, {0.1, 0.2, 0.3, 0.4}, 0},
    {"double2D", kOfxParamTypeDouble2D, 2, false, {1, 2}, 0},
    {"int2D", kOfxParamTypeInteger2D, 2, true, {1, 2}, 0},
    {"double3D", kOfxParamTypeDouble3D, 3, false, {1, 2, 3}, 0},
    {"int3D", kOfxParamTypeInteger3D, 3, true, {1, 2, 3}, 0},
};

const char* const choiceOptions[] = {"A", "B", "C"};
const char* const strChoiceValues[] = {"x", "y", "z"};
const char* const strChoiceLabels[] = {"X", "Y", "Z"};

// The definition status is not checked; properties starts null, so a refused definition gives back
// a null property set.
OfxPropertySetHandle define(OfxParamSetHandle set, const char* type, const char* name) {
    OfxPropertySetHandle properties = nullptr;
    params->paramDefine(set, type, name, &properties);
    return properties;
}

// Each default is written one component at a time; integral defaults are cast from the double
// table, so {1, 2} becomes 1 and 2.
void defineParams(OfxParamSetHandle set) {
    for (const NumericParam& param : numericParams) {
        OfxPropertySetHandle properties = define(set, param.type, param.name);
        for (int component = 0; component < param.components; ++component) {
            if (param.integral) {
                props->propSetInt(properties, kOfxParamPropDefault, component,
                                  static_cast<int>(param.defaults[component]));
            } else {
                props->propSetDouble(properties, kOfxParamPropDefault, component,
                                     param.defaults[component]);
            }
        }
        // For "int", this sets the minimum to 0 and the maximum to 100.
        if (param.maximum != 0) {
            props->propSetInt(properties, kOfxParamPropMin, 0, 0);
            props->propSetInt(properties, kOfxParamPropMax, 0, param.maximum);
        }
    }
    define(set, kOfxParamTypeBoolean, "bool");
    OfxPropertySetHandle choice = define(set, kOfxParamTypeChoice, "choice");
    props->propSetStringN(choice, kOfxParamPropChoiceOption, 3, choiceOptions);
    OfxPropertySetHandle strChoice = define(set, kOfxParamTypeStrChoice, "strChoice");
    // Values and labels are parallel lists: value "y" is shown as "Y".
    props->propSetStringN(strChoice, kOfxParamPropChoiceEnum, 3, strChoiceValues);
    props->propSetStringN(strChoice, kOfxParamPropChoiceOption, 3, strChoiceLabels);
    props->propSetString(strChoice, kOfxParamPropDefault, 0, "x");
    props->propSetString(define(set, kOfxParamTypeString, "string"), kOfxParamPropDefault, 0,
                         "text");
    define(set, kOfxParamTypeGroup, "group");
    define(set, kOfxParamTypePage, "page");
    define(set, kOfxParamTypePushButton, probe::kEditButton);
    define(set, kOfxParamTypeInteger, probe::kBounce);
    define(set, kOfxParamTypeString, probe::kFault);
}

// The parameter set and handle are looked up again on every call; nothing is cached between
// actions.
OfxParamHandle paramOf(OfxImageEffectHandle effect, const char* name) {
    OfxParamSetHandle set = nullptr;
    effects->getParamSet(effect, &set);
    OfxParamHandle param = nullptr;
    params->paramGetHandle(set, name, &param, nullptr);
    return param;
}

// Integers read up to three components and doubles up to four into zeroed arrays, so every shape
// shares one path: rgb (0.1, 0.2, 0.3) becomes (0.2, 0.4, 0.6) and int2D (1, 2) becomes (2, 3).
void editNumeric(OfxImageEffectHandle effect, const NumericParam& param) {
    OfxParamHandle handle = paramOf(effect, param.name);
    if (param.integral) {
        int v[3] = {};
        params->paramGetValue(handle, &v[0], &v[1], &v[2]);
        params->paramSetValue(handle, v[0] + 1, v[1] + 1, v[2] + 1);
        return;
    }
    double v[4] = {};
    params->paramGetValue(handle, &v[0], &v[1], &v[2], &v[3]);
    params->paramSetValue(handle, v[0] * 2, v[1] * 2, v[2] * 2, v[3] * 2);
}

// Searches exactly three entries; an unmatched value gives -1, which editAll turns into (-1 + 1) %
// 3 = 0, the option "x".
int indexOf(const char* const* values, const char* value) {
    for (int index = 0; index < 3; ++index) {
        if (std::strcmp(values[index], value) == 0) {
            return index;
        }
    }
    return -1;
}

// Choice wraps with modulo 3, so option 2 (C) goes to 0 (A); strChoice "z" goes back to "x".
void editAll(OfxImageEffectHandle effect) {
    for (const NumericParam& param : numericParams) {
        editNumeric(effect, param);
    }
    int flag = 0;
    params->paramGetValue(paramOf(effect, "bool"), &flag);
    params->paramSetValue(paramOf(effect, "bool"), flag == 0 ? 1 : 0);
    int option = 0;
    params->paramGetValue(paramOf(effect, "choice"), &option);
    params->paramSetValue(paramOf(effect, "choice"), (option + 1) % 3);
    const char* value = nullptr;
    params->paramGetValue(paramOf(effect, "strChoice"), &value);
    params->paramSetValue(paramOf(effect, "strChoice"),
                          strChoiceValues[(indexOf(strChoiceValues, value) + 1) % 3]);
    params->paramGetValue(paramOf(effect, "string"), &value);
    // The host's string is copied and extended into a local std::string, whose buffer stays valid
    // through the paramSetValue call; "text" becomes "text!".
    std::string edited = std::string(value) + "!";
    params->paramSetValue(paramOf(effect, "string"), edited.c_str());
}

// Reads bounce and writes it back one higher, for example 4 becomes 5.
void bounce(OfxImageEffectHandle effect) {
    OfxParamHandle handle = paramOf(effect, probe::kBounce);
    int value = 0;
    params->paramGetValue(handle, &value);
    params->paramSetValue(handle, value + 1);
}

// Only the edit button and bounce react; a change to any other parameter is answered OK with no
// effect.
OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs) {
    char* name = nullptr;
    props->propGetString(inArgs, kOfxPropName, 0, &name);
    if (std::strcmp(name, probe::kEditButton) == 0) {
        editAll(effect);
    } else if (std::strcmp(name, probe::kBounce) == 0) {
        bounce(effect);
    }
    return kOfxStatOK;
}

// Filled by fetch: the image's property set, its pixel pointer, its bounds and the byte stride
// between rows.
struct Image {
    OfxPropertySetHandle handle = nullptr;
    char* data = nullptr;
    OfxRectI bounds{};
    int rowBytes = 0;
};

// Returns false when the host gives no image, leaving the Image fields as they were; bounds are
// read as four ints starting at x1, following OfxRectI's x1, y1, x2, y2 layout.
bool fetch(OfxImageEffectHandle effect, const char* clipName, double time, Image& image) {
    OfxImageClipHandle clip = nullptr;
    effects->clipGetHandle(effect, clipName, &clip, nullptr);
    if (effects->clipGetImage(clip, time, nullptr, &image.handle) != kOfxStatOK) {
        return false;
    }
    void* data = nullptr;
    props->propGetPointer(image.handle, kOfxImagePropData, 0, &data);
    image.data = static_cast<char*>(data);
    props->propGetIntN(image.handle, kOfxImagePropBounds, 4, &image.bounds.x1);
    props->propGetInt(image.handle, kOfxImagePropRowBytes, 0, &image.rowBytes);
    return true;
}

// Pixels are four floats, 16 bytes; with bounds starting at (10, 20) and 400 row bytes, pixel (12,
// 21) lies 1 * 400 + 2 * 16 = 432 bytes in; points outside the bounds give null.
float* pixelAt(const Image& image, int x, int y) {
    if (x < image.bounds.x1 || x >= image.bounds.x2 || y < image.bounds.y1 ||
        y >= image.bounds.y2) {
        return nullptr;
    }
    return reinterpret_cast<float*>(
        image.data + static_cast<std::ptrdiff_t>(y - image.bounds.y1) * image.rowBytes +
        static_cast<std::ptrdiff_t>(x - image.bounds.x1) * 16);
}

// The output image is required and the source optional; each window pixel inside the output is
// copied from the source, or set to zero where there is no source image or the point lies outside
// it.
OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs) {
    double time = 0.0;
    props->propGetDouble(inArgs, kOfxPropTime, 0, &time);
    OfxRectI window{};
    props->propGetIntN(inArgs, kOfxImageEffectPropRenderWindow, 4, &window.x1);
    const char* fault = nullptr;
    params->paramGetValueAtTime(paramOf(effect, probe::kFault), time, &fault);
    // Copied into a std::string so the fault checks compare contents rather than pointers.
    std::string chosen = fault;
    if (chosen == probe::kFaultThrow) {
        throw std::runtime_error("probe: thrown from render");
    }
    if (chosen == probe::kFaultReplyDefault) {
        return kOfxStatReplyDefault;
    }
    if (chosen == probe::kFaultLeakMemory) {
        void* kept = nullptr;
        memory->memoryAlloc(nullptr, 64, &kept);
    }
    Image source;
    Image output;
    if (!fetch(effect, kOfxImageEffectOutputClipName, time, output)) {
        return kOfxStatFailed;
    }
    bool hasSource = fetch(effect, kOfxImageEffectSimpleSourceClipName, time, source);
    for (int y = window.y1; y < window.y2; ++y) {
        for (int x = window.x1; x < window.x2; ++x) {
            float* out = pixelAt(output, x, y);
            const float* in = hasSource ? pixelAt(source, x, y) : nullptr;
            for (int channel = 0; out != nullptr && channel < 4; ++channel) {
                out[channel] = in != nullptr ? in[channel] : 0.0f;
            }
        }
    }
    if (chosen == probe::kFaultWritePadding) {
        int width = output.bounds.x2 - output.bounds.x1;
        reinterpret_cast<float*>(output.data + width * 16)[0] = 0.0f;
    }
    // The output is always released; the source is released only when it was fetched and the fault
    // value does not ask to keep it.
    effects->clipReleaseImage(output.handle);
    if (hasSource && chosen != probe::kFaultLeakImage) {
        effects->clipReleaseImage(source.handle);
    }
    return kOfxStatOK;
}

// All four suites are fetched at version 1 through the host pointer setHost stored.
OfxStatus load() {
    props =
        static_cast<const OfxPropertySuiteV1*>(host->fetchSuite(host->host, kOfxPropertySuite, 1));
    params = static_cast<const OfxParameterSuiteV1*>(
        host->fetchSuite(host->host, kOfxParameterSuite, 1));
    effects = static_cast<const OfxImageEffectSuiteV1*>(
        host->fetchSuite(host->host, kOfxImageEffectSuite, 1));
    memory = static_cast<const OfxMemorySuiteV1*>(host->fetchSuite(host->host, kOfxMemorySuite, 1));
    bool complete =
        props != nullptr && params != nullptr && effects != nullptr && memory != nullptr;
    return complete ? kOfxStatOK : kOfxStatErrMissingHostFeature;
}

// Declares filter and general contexts at indices 0 and 1, float depth only, no tiles, and sets
// the two CUDA properties as strings.
OfxStatus describe(OfxImageEffectHandle effect) {
    OfxPropertySetHandle properties = nullptr;
    effects->getPropertySet(effect, &properties);
    props->propSetString(properties, kOfxPropLabel, 0, "Probe");
    props->propSetString(properties, kOfxImageEffectPropSupportedContexts, 0,
                         kOfxImageEffectContextFilter);
    props->propSetString(properties, kOfxImageEffectPropSupportedContexts, 1,
                         kOfxImageEffectContextGeneral);
    props->propSetString(properties, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthFloat);
    props->propSetInt(properties, kOfxImageEffectPropSupportsTiles, 0, 0);
    props->propSetString(properties, kOfxImageEffectPropCudaRenderSupported, 0, "true");
    props->propSetString(properties, kOfxImageEffectPropCudaStreamSupported, 0, "true");
    return kOfxStatOK;
}

// Defines the Source and Output clips, both RGBA, then every parameter on this context's parameter
// set.
OfxStatus describeInContext(OfxImageEffectHandle effect) {
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OfxPropertySetHandle clip = nullptr;
        effects->clipDefine(effect, name, &clip);
        props->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0,
                             kOfxImageComponentRGBA);
    }
    OfxParamSetHandle set = nullptr;
    effects->getParamSet(effect, &set);
    defineParams(set);
    return kOfxStatOK;
}

// The handle is cast to an effect handle for every action; create and destroy need no work, and
// any action not listed is answered with the default reply.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle) {
    OfxImageEffectHandle effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    std::string name = action;
    if (name == kOfxActionLoad) {
        return load();
    }
    if (name == kOfxActionDescribe) {
        return describe(effect);
    }
    if (name == kOfxImageEffectActionDescribeInContext) {
        return describeInContext(effect);
    }
    if (name == kOfxActionCreateInstance || name == kOfxActionDestroyInstance) {
        return kOfxStatOK;
    }
    if (name == kOfxActionInstanceChanged) {
        return instanceChanged(effect, inArgs);
    }
    if (name == kOfxImageEffectActionRender) {
        // The "throw" fault lets its exception out on purpose: a host must survive that too.
        return render(effect, inArgs);
    }
    return kOfxStatReplyDefault;
}

// Called by the host before any action, so load can reach fetchSuite through host.
void setHost(OfxHost* newHost) {
    host = newHost;
}

// Image effect API version 1, the probe's identifier, plug-in version 1.0, then the setHost and
// main entry functions.
OfxPlugin plugin = {
    kOfxImageEffectPluginApi, 1, probe::kPluginIdentifier, 1, 0, setHost, mainEntry};

} // namespace

// The binary exposes a single plug-in.
OfxExport int OfxGetNumberOfPlugins(void) {
    return 1;
}

// Index 0 is the probe; any other index gets null.
OfxExport OfxPlugin* OfxGetPlugin(int nth) {
    return nth == 0 ? &plugin : nullptr;
}
