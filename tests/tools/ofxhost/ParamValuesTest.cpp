#include "HostTestSupport.h"

#include "ofxhost/Errors.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace ofxhost::testing {
namespace {

// An instance of the probe, which has one parameter of every type.
class ProbeParams : public ::testing::Test {
protected:
    explicit ProbeParams(HostOptions options = {})
        : host_(std::move(options)), instance_(host_.loadBundle(probeBundle())
                                                   .plugin()
                                                   .createInstance(kOfxImageEffectContextFilter)) {}

    Host host_;
    Instance& instance_;
};

struct ValueCase {
    const char* param;
    ParamValue value;
    ParamValue expected; // for the edit button: what the plug-in makes of `value`
};

TEST_F(ProbeParams, StartFromTheDefaultsThePluginDeclared) {
    const ValueCase defaults[] = {
        {"int", 0, 1},
        {"double", 0, 0.5},
        {"bool", 0, false},
        {"choice", 0, 0},
        {"strChoice", 0, "x"},
        {"string", 0, "text"},
        {"rgb", 0, {0.1, 0.2, 0.3}},
        {"rgba", 0, {0.1, 0.2, 0.3, 0.4}},
        {"double2D", 0, {1.0, 2.0}},
        {"int2D", 0, {1.0, 2.0}},
        {"double3D", 0, {1.0, 2.0, 3.0}},
        {"int3D", 0, {1.0, 2.0, 3.0}},
    };
    for (const ValueCase& expected : defaults) {
        EXPECT_EQ(instance_.value(expected.param), expected.expected) << expected.param;
    }
}

// Each value the user sets reaches the plug-in through paramGetValue, and each value the
// plug-in sets through paramSetValue reaches the host: the edit button reads and rewrites them
// all through the C interface.
TEST_F(ProbeParams, EveryTypeRoundTripsThroughTheHostAndThePlugin) {
    // In the order the plug-in edits them.
    const ValueCase cases[] = {
        {"int", 5, 6},
        {"double", 0.75, 1.5},
        {"rgb", {0.5, 0.25, -1.0}, {1.0, 0.5, -2.0}},
        {"rgba", {0.5, 0.25, 1.0, 2.0}, {1.0, 0.5, 2.0, 4.0}},
        {"double2D", {-1.5, 2.0}, {-3.0, 4.0}},
        {"int2D", {3.0, 4.0}, {4.0, 5.0}},
        {"double3D", {1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}},
        {"int3D", {-1.0, 0.0, 1.0}, {0.0, 1.0, 2.0}},
        {"bool", true, false},
        {"choice", 2, 0},
        {"strChoice", "y", "z"},
        {"string", "abc", "abc!"},
    };
    for (const ValueCase& edit : cases) {
        instance_.setValue(edit.param, edit.value);
        EXPECT_EQ(instance_.value(edit.param), edit.value) << edit.param;
    }
    host_.journal().clear();
    instance_.pressButton("edit");
    for (const ValueCase& edit : cases) {
        EXPECT_EQ(instance_.value(edit.param), edit.expected) << edit.param;
    }
    std::vector<ActionRecord> changes = actionsNamed(host_.journal(), kOfxActionInstanceChanged);
    ASSERT_EQ(changes.size(), 1u + std::size(cases));
    for (std::size_t index = 1; index < changes.size(); ++index) {
        EXPECT_EQ(changes[index].changedName, cases[index - 1].param);
        EXPECT_EQ(changes[index].changeReason, kOfxChangePluginEdited);
        EXPECT_EQ(changes[index].depth, 1);
    }
    EXPECT_TRUE(host_.journal().errors().empty());
}

TEST_F(ProbeParams, RefusesUserValuesThatDoNotFitAndTellsNobody) {
    const std::pair<const char*, ParamValue> refused[] = {
        {"int", 101},          // above its maximum
        {"int", -1},           // below its minimum
        {"int", 0.5},          // not an integer
        {"double", "0.5"},     // text for a number
        {"bool", 2},           // neither 0 nor 1
        {"choice", 3},         // no fourth option
        {"choice", -1},        // no option before the first
        {"strChoice", "w"},    // not one of its values
        {"strChoice", "X"},    // a label, not a value
        {"string", 3},         // a number for text
        {"rgb", {1.0, 2.0}},   // too few components
        {"int2D", {1.5, 2.0}}, // not whole
        {"double3D", 1.0},     // one number for three
        {"group", 1},          // holds no value
        {"edit", true},        // a button holds no value either
    };
    host_.journal().clear();
    for (const auto& [param, value] : refused) {
        std::optional<ParamValue> before;
        if (holdsValue(instance_.param(param).type())) {
            before = instance_.value(param);
        }
        EXPECT_THROW(instance_.setValue(param, value), InvalidValue) << param;
        if (before) {
            EXPECT_EQ(instance_.value(param), *before) << param;
        }
    }
    EXPECT_TRUE(host_.journal().actions().empty());
}

TEST_F(ProbeParams, KeyframesInterpolateLinearlyAndIntegersRound) {
    instance_.setValueAtTime("double", 0.0, 1.0);
    instance_.setValueAtTime("double", 10.0, 3.0);
    instance_.setValueAtTime("int", 0.0, 0);
    instance_.setValueAtTime("int", 4.0, 10);
    instance_.setValueAtTime("double2D", 0.0, {0.0, 10.0});
    instance_.setValueAtTime("double2D", 2.0, {1.0, 0.0});
    const std::pair<double, double> doubles[] = {{-4.0, 1.0}, {0.0, 1.0},  {2.5, 1.5},
                                                 {5.0, 2.0},  {10.0, 3.0}, {20.0, 3.0}};
    for (const auto& [time, expected] : doubles) {
        EXPECT_EQ(instance_.valueAtTime("double", time), ParamValue(expected)) << time;
    }
    // 2.5 and 7.5 lie halfway between whole numbers and round up.
    EXPECT_EQ(instance_.valueAtTime("int", 1.0), ParamValue(3));
    EXPECT_EQ(instance_.valueAtTime("int", 3.0), ParamValue(8));
    EXPECT_EQ(instance_.valueAtTime("double2D", 0.5), ParamValue({0.25, 7.5}));
    EXPECT_EQ(instance_.param("double").properties().getInt(kOfxParamPropIsAnimating), 1);

    // The plug-in reads the same curve through the parameter suite.
    auto suite = static_cast<const OfxParameterSuiteV1*>(host_.fetchSuite(kOfxParameterSuite, 1));
    double atFive = 0.0;
    ASSERT_EQ(suite->paramGetValueAtTime(instance_.param("double").handle(), 5.0, &atFive),
              kOfxStatOK);
    EXPECT_EQ(atFive, 2.0);
    double slope = 0.0;
    ASSERT_EQ(suite->paramGetDerivative(instance_.param("double").handle(), 5.0, &slope),
              kOfxStatOK);
    EXPECT_EQ(slope, 0.2);
    unsigned int keys = 0;
    suite->paramGetNumKeys(instance_.param("int").handle(), &keys);
    EXPECT_EQ(keys, 2u);
}

TEST_F(ProbeParams, AValueSetWhileAnimatedBecomesAKeyAtTheCurrentTime) {
    instance_.setValueAtTime("double", 0.0, 1.0);
    instance_.setValueAtTime("double", 10.0, 3.0);
    instance_.gotoTime(5.0);
    instance_.setValue("double", 7.0);
    EXPECT_EQ(instance_.valueAtTime("double", 5.0), ParamValue(7.0));
    EXPECT_EQ(instance_.valueAtTime("double", 2.5), ParamValue(4.0));
    EXPECT_EQ(instance_.valueAtTime("double", 10.0), ParamValue(3.0));
}

TEST_F(ProbeParams, TypesWithoutAnimationKeepOneValueAtEveryTime) {
    instance_.setValueAtTime("bool", 3.0, true);
    instance_.setValueAtTime("string", 3.0, "later");
    EXPECT_EQ(instance_.valueAtTime("bool", -100.0), ParamValue(true));
    EXPECT_EQ(instance_.valueAtTime("string", 100.0), ParamValue("later"));
    EXPECT_EQ(instance_.param("bool").properties().getInt(kOfxParamPropIsAnimating), 0);
}

TEST_F(ProbeParams, MovingTheTimeLineNotifiesTheAnimatedValuesThatChange) {
    instance_.setValueAtTime("double", 0.0, 1.0);
    instance_.setValueAtTime("double", 10.0, 3.0);
    instance_.setValueAtTime("int", 0.0, 4);
    host_.journal().clear();
    instance_.gotoTime(5.0);
    std::vector<ActionRecord> changes = actionsNamed(host_.journal(), kOfxActionInstanceChanged);
    ASSERT_EQ(changes.size(), 1u); // "int" has one key and so the same value everywhere
    EXPECT_EQ(changes[0].changedName, "double");
    EXPECT_EQ(changes[0].changeReason, kOfxChangeTime);
    EXPECT_EQ(changes[0].time, 5.0);
    host_.journal().clear();
    instance_.gotoTime(20.0);
    instance_.gotoTime(30.0); // past the last key nothing changes
    EXPECT_EQ(actionsNamed(host_.journal(), kOfxActionInstanceChanged).size(), 1u);
}

} // namespace
} // namespace ofxhost::testing
