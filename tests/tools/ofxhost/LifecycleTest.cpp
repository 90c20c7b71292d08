/*
 * Checks the order of teardown through the journal when instances and bundles go away, and checks
 * that a destroyed instance's handle is refused afterwards. Unloading a bundle destroys its live
 * instances before the unload action. A bundle can be loaded again and work normally after an
 * unload.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

namespace ofxhost::testing {
namespace {

TEST(Lifecycle, UnloadDestroysInstancesThenUnloadsAndLeavesNothingBehind) {
    Host host;
    Bundle& bundle = host.loadBundle(fixtureBundle());
    Plugin& plugin = bundle.plugin();
    Instance& filter = plugin.createInstance(kOfxImageEffectContextFilter);
    Instance& general = plugin.createInstance(kOfxImageEffectContextGeneral);
    // Each instance gets its own id, which the destroy actions below are matched against.
    EXPECT_NE(filter.id(), general.id());
    EXPECT_EQ(general.effect().properties().getString(kOfxImageEffectPropContext),
              kOfxImageEffectContextGeneral);
    Frame source = rampFrame(3, 2);
    // Rendering both instances first means unloading must also tear down instances that have done
    // work.
    filter.renderFrame(sourceRequest(source));
    general.renderFrame(sourceRequest(source));
    int generalId = general.id();
    int filterId = filter.id();
    // Clears the journal so the assertions below see only the actions the unload causes.
    host.journal().clear();

    // Unloading destroys instances in reverse order of creation: "general", made second, goes
    // first, then "filter", and only then comes the unload action.
    host.unloadBundle(bundle);

    std::vector<ActionRecord> actions = host.journal().actions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].action, kOfxActionDestroyInstance);
    EXPECT_EQ(actions[0].instanceId, generalId);
    EXPECT_EQ(actions[1].action, kOfxActionDestroyInstance);
    EXPECT_EQ(actions[1].instanceId, filterId);
    EXPECT_EQ(actions[2].action, kOfxActionUnload);
    EXPECT_TRUE(host.journal().errors().empty());
}

TEST(Lifecycle, ADestroyedInstanceIsSentNothingMore) {
    Host host;
    Plugin& plugin = host.loadBundle(fixtureBundle()).plugin();
    Instance& instance = plugin.createInstance(kOfxImageEffectContextFilter);
    // Keeps the effect's raw address from before destruction, to pose as a plug-in that still
    // holds its handle.
    EffectObject* effect = &instance.effect();
    plugin.destroyInstance(instance);
    EXPECT_TRUE(plugin.instances().empty());
    // Its handle is dead: a plug-in still holding it is refused, not let in.
    auto effects =
        static_cast<const OfxImageEffectSuiteV1*>(host.fetchSuite(kOfxImageEffectSuite, 1));
    OfxPropertySetHandle properties = nullptr;
    // The handle is the effect object's address cast to the C handle type; once the instance is
    // destroyed, the suite answers with a bad-handle status instead of using it.
    EXPECT_EQ(effects->getPropertySet(reinterpret_cast<OfxImageEffectHandle>(effect), &properties),
              kOfxStatErrBadHandle);
}

TEST(Lifecycle, ABundleLoadsAgainAfterItWasUnloaded) {
    Host host;
    // Two full rounds of load, create, render and unload; the second round shows that nothing left
    // over from the first gets in the way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Bundle& bundle = host.loadBundle(fixtureBundle());
        Instance& instance = bundle.plugin().createInstance(kOfxImageEffectContextFilter);
        instance.setValue("gain", 2.0);
        // A gain of 2.0 must exactly double the first component of the ramp.
        EXPECT_EQ(instance.renderFrame(sourceRequest(rampFrame(2, 2))).output.pixels[0],
                  rampFrame(2, 2).pixels[0] * 2.0f);
        host.unloadBundle(bundle);
    }
    // Load and unload each appear once per round, so two of each.
    EXPECT_EQ(actionsNamed(host.journal(), kOfxActionLoad).size(), 2u);
    EXPECT_EQ(actionsNamed(host.journal(), kOfxActionUnload).size(), 2u);
    EXPECT_TRUE(host.journal().errors().empty());
}

} // namespace
} // namespace ofxhost::testing
