#pragma once

#include <ofxCore.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ofxhost {

class PropertySet;
struct PluginMessage;

// Something the host refuses by name, with the status it answers.
struct Refusal {
    std::string name;
    OfxStatus status = kOfxStatErrUnknown;
};

// How the host behaves, including the faults it injects for tests.
struct HostOptions {
    // Suites the host does not serve: fetchSuite answers NULL for every version of these names.
    std::set<std::string> withheldSuites;
    // Serve the interact suite too, for plug-ins that need it from a host that reports overlays
    // (adjustHostDescription); the host makes no interacts, so its calls answer
    // kOfxStatErrBadHandle.
    bool serveInteractSuite = false;
    // Every plug-in access to these properties (get, set, reset, dimension) on any set fails.
    std::vector<Refusal> refusedProperties;
    // Defining or fetching these parameters fails.
    std::vector<Refusal> refusedParams;
    // Defining or fetching these clips fails.
    std::vector<Refusal> refusedClips;
    // Changes the host description before any plug-in sees it (e.g. no string-choice support).
    std::function<void(PropertySet&)> adjustHostDescription;
    // Changes each effect descriptor before describe or describe-in-context receives it (e.g.
    // another bundle path).
    std::function<void(PropertySet&)> adjustEffectDescriptor;
    // Writes past the end of a variable-length property are refused (kOfxStatErrBadIndex), as
    // hosts that only append do; otherwise the list grows to reach the index.
    bool appendOnlyLists = false;
    // The answer to message-suite questions.
    OfxStatus questionReply = kOfxStatReplyNo;
    // Hears each message the plug-in sends, as it arrives (they are journaled as well).
    std::function<void(const PluginMessage&)> messageListener;
    // progressUpdate answers that the user cancelled.
    bool cancelProgress = false;
    // Send instance-changed (reason "OfxChangePluginEdited") when a plug-in sets a value.
    bool notifyPluginEdits = true;
    // Off, like hosts that never send the instance-changed action: user edits and plug-in edits
    // set values and notify nobody.
    bool sendInstanceChanged = true;
    // Off, like hosts without string-valued choices: the host description says so and defining
    // one fails with kOfxStatErrMissingHostFeature.
    bool stringChoices = true;
    // With stringChoices off, like hosts that accept the definition of a string-valued choice
    // but cannot make one: creating an instance of an effect that defined one fails.
    bool acceptStringChoiceDefinitions = false;
    // Off, like hosts that never write the bundle path: effect descriptors lack
    // kOfxPluginPropFilePath.
    bool giveBundlePath = true;
    // Nested instance-changed notifications deeper than this are not sent (and recorded).
    int instanceChangedDepthLimit = 8;
    // Threads of the multi-thread suite; 0 = the machine's hardware threads.
    unsigned threadCount = 0;
};

} // namespace ofxhost
