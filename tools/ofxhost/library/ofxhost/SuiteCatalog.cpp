#include "ofxhost/Suites.h"

#include <cstring>

namespace ofxhost {

const void* findSuite(const char* name, int version) {
    struct Entry {
        const char* name;
        int version;
        const void* suite;
    };
    // The message suite's version 2 starts with version 1's member, so one struct serves both.
    const Entry catalog[] = {
        {kOfxPropertySuite, 1, propertySuite()},       {kOfxParameterSuite, 1, parameterSuite()},
        {kOfxImageEffectSuite, 1, imageEffectSuite()}, {kOfxMemorySuite, 1, memorySuite()},
        {kOfxMultiThreadSuite, 1, multiThreadSuite()}, {kOfxMessageSuite, 1, messageSuite()},
        {kOfxMessageSuite, 2, messageSuite()},         {kOfxProgressSuite, 1, progressSuiteV1()},
        {kOfxProgressSuite, 2, progressSuiteV2()},     {kOfxTimeLineSuite, 1, timeLineSuite()},
        {kOfxInteractSuite, 1, interactSuite()},
    };
    if (name == nullptr) {
        return nullptr;
    }
    for (const Entry& entry : catalog) {
        if (entry.version == version && std::strcmp(entry.name, name) == 0) {
            return entry.suite;
        }
    }
    return nullptr;
}

} // namespace ofxhost
