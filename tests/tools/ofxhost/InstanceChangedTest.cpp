/*
 * Checks how the host brackets and reports instance-changed actions for the fixture and probe
 * plug-ins, reading every result back from the host's journal. Each fixture test builds a host,
 * loads the fixture bundle, makes a filter instance and clears the journal, so only the actions
 * the test body causes are recorded. expectSteps compares the journal's actions, in order, with a
 * list of expected name, reason, changed parameter and nesting depth. Depth 0 is the outermost
 * bracket, and each plug-in edit reported inside another adds one. A derived fixture turns plug-in
 * edit notices off, and a standalone test caps nesting at four.
 */
#include "HostTestSupport.h"

#include "ofxhost/Errors.h"

#include <gtest/gtest.h>

namespace ofxhost::testing {
namespace {

// One expected action: its name, reason, changed parameter and nesting depth.
struct Step {
    const char* action;
    const char* reason;
    const char* name;
    int depth;
};

// The count is asserted first so the indexed loop can never read past either vector; on a length
// mismatch the helper returns before any per-index comparison.
void expectSteps(const Journal& journal, const std::vector<Step>& steps) {
    std::vector<ActionRecord> actions = journal.actions();
    ASSERT_EQ(actions.size(), steps.size());
    for (std::size_t index = 0; index < steps.size(); ++index) {
        // Tags every failure inside the loop with its index, so a mismatch points at the action
        // that differs.
        SCOPED_TRACE("action " + std::to_string(index));
        EXPECT_EQ(actions[index].action, steps[index].action);
        EXPECT_EQ(actions[index].changeReason, steps[index].reason);
        EXPECT_EQ(actions[index].changedName, steps[index].name);
        EXPECT_EQ(actions[index].depth, steps[index].depth);
    }
}

class FixtureChanges : public ::testing::Test {
protected:
    // The options default to empty so gtest can build this fixture directly, while
    // QuietFixtureChanges passes its own options through.
    explicit FixtureChanges(HostOptions options = {})
        : host_(std::move(options)), instance_(host_.loadBundle(fixtureBundle())
                                                   .plugin()
                                                   .createInstance(kOfxImageEffectContextFilter)) {
        // Drops the load and create-instance actions, so each test's journal starts with the first
        // action the test itself causes.
        host_.journal().clear();
    }

    // host_ is declared before instance_ and so is built first; instance_'s initialiser calls into
    // host_ and depends on that order.
    Host host_;
    Instance& instance_;
};

// Short aliases keep the expected step lists readable.
constexpr const char* begin = kOfxActionBeginInstanceChanged;
constexpr const char* changed = kOfxActionInstanceChanged;
constexpr const char* end = kOfxActionEndInstanceChanged;
constexpr const char* user = kOfxChangeUserEdited;
constexpr const char* plugin = kOfxChangePluginEdited;

TEST_F(FixtureChanges, AUserEditIsToldInsideBeginAndEnd) {
    // The time is moved to 3.0 before the edit, so the recorded change must carry that time, both
    // as its time field and as the "3" argument.
    instance_.gotoTime(3.0);
    instance_.setValue("gain", 2.0);
    expectSteps(host_.journal(),
                {{begin, user, "", 0}, {changed, user, "gain", 0}, {end, user, "", 0}});
    ActionRecord change = actionsNamed(host_.journal(), changed).front();
    EXPECT_EQ(change.changedType, kOfxTypeParameter);
    EXPECT_EQ(change.time, 3.0);
    EXPECT_EQ(change.arguments.at(kOfxPropTime), "3");
    EXPECT_EQ(change.arguments.at(kOfxImageEffectPropRenderScale), "1, 1");
    EXPECT_EQ(change.arguments.at(kOfxPropChangeReason), user);
}

TEST_F(FixtureChanges, APluginEditIsToldAtOnceInsideTheEditThatCausedIt) {
    // The button press is a user edit. While handling it the plug-in sets "gain", and the host
    // reports that at once as a plugin-edited bracket at depth 1, closed before the outer
    // bracket's end.
    instance_.pressButton("setGainButton");
    expectSteps(host_.journal(), {{begin, user, "", 0},
                                  {changed, user, "setGainButton", 0},
                                  {begin, plugin, "", 1},
                                  {changed, plugin, "gain", 1},
                                  {end, plugin, "", 1},
                                  {end, user, "", 0}});
    EXPECT_EQ(instance_.value("gain"), ParamValue(2.5));
}

TEST_F(FixtureChanges, APluginExceptionArrivesAsAFailureStatusAndTheBracketStillCloses) {
    try {
        instance_.pressButton("throwButton");
        FAIL() << "the failure was not reported";
    } catch (const ActionFailed& failure) {
        EXPECT_EQ(failure.action(), changed);
        EXPECT_EQ(failure.status(), kOfxStatFailed);
    }
    // Three actions: the begin, the changed action that failed, and the end, which is still sent
    // after the failure.
    std::vector<ActionRecord> actions = host_.journal().actions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].status, kOfxStatFailed);
    EXPECT_EQ(actions[2].action, end);
    // The instance goes on working.
    EXPECT_NO_THROW(instance_.setValue("gain", 3.0));
    EXPECT_EQ(instance_.value("gain"), ParamValue(3.0));
}

TEST_F(FixtureChanges, ChangingOnlyPropertiesOfAParameterTellsNobody) {
    // The test acts as a plug-in would and goes through the C property suite rather than the
    // host's C++ interface.
    auto properties =
        static_cast<const OfxPropertySuiteV1*>(host_.fetchSuite(kOfxPropertySuite, 1));
    OfxPropertySetHandle gain = instance_.param("gain").properties().handle();
    OfxPropertySetHandle mode = instance_.param("mode").properties().handle();
    EXPECT_EQ(properties->propSetInt(gain, kOfxParamPropEnabled, 0, 0), kOfxStatOK);
    EXPECT_EQ(properties->propSetInt(gain, kOfxParamPropSecret, 0, 1), kOfxStatOK);
    EXPECT_EQ(properties->propSetDouble(gain, kOfxParamPropDefault, 0, 4.0), kOfxStatOK);
    // Index 3 adds a fourth option after the fixture's own options.
    EXPECT_EQ(properties->propSetString(mode, kOfxParamPropChoiceOption, 3, "Fourth"), kOfxStatOK);
    // Not even an empty begin/end pair is sent for property edits.
    EXPECT_TRUE(host_.journal().actions().empty());
    // Changing the default to 4.0 leaves the current value at 1.0.
    EXPECT_EQ(instance_.value("gain"), ParamValue(1.0));
    EXPECT_NO_THROW(instance_.setValue("mode", 3));
}

class QuietFixtureChanges : public FixtureChanges {
protected:
    QuietFixtureChanges() : FixtureChanges(quiet()) {}

    static HostOptions quiet() {
        HostOptions options;
        // This is the only field that differs from the defaults.
        options.notifyPluginEdits = false;
        return options;
    }
};

TEST_F(QuietFixtureChanges, PluginEditsCanGoUntold) {
    // The plug-in's set still takes effect, as the 2.5 below shows, but no nested bracket is
    // journalled for it.
    instance_.pressButton("setGainButton");
    expectSteps(host_.journal(),
                {{begin, user, "", 0}, {changed, user, "setGainButton", 0}, {end, user, "", 0}});
    EXPECT_EQ(instance_.value("gain"), ParamValue(2.5));
}

// The probe answers every change of "bounce" by changing it again.
TEST(NestedChanges, StopAtTheDepthLimitAndSayWhy) {
    HostOptions options;
    // With a limit of 4, changes at depths 0 to 3 are delivered. Each makes the probe set "bounce"
    // again, so the value goes from 1 to 5. The set made at depth 3 is stored, but its change is
    // refused and the refusal is journalled as a failed instance-changed action.
    options.instanceChangedDepthLimit = 4;
    Host host(options);
    Instance& instance =
        host.loadBundle(probeBundle()).plugin().createInstance(kOfxImageEffectContextFilter);
    instance.setValue("bounce", 1);
    std::vector<ActionRecord> changes = actionsNamed(host.journal(), changed);
    ASSERT_EQ(changes.size(), 4u);
    for (int depth = 0; depth < 4; ++depth) {
        EXPECT_EQ(changes[depth].depth, depth);
        // Only the outermost change comes from the user; every deeper one is the plug-in's own
        // edit.
        EXPECT_EQ(changes[depth].changeReason, depth == 0 ? user : plugin);
    }
    EXPECT_EQ(instance.value("bounce"), ParamValue(5));
    EXPECT_TRUE(hasError(host.journal(), changed, kOfxStatFailed));
    // Every begin found its end.
    EXPECT_EQ(actionsNamed(host.journal(), begin).size(), actionsNamed(host.journal(), end).size());
}

} // namespace
} // namespace ofxhost::testing
