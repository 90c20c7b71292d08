// A look preset whose file has gone is refused like any unreadable preset: the change itself
// succeeds and the instance's log says which file could not be loaded.

#include "EffectHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A project saved while the preset file existed still names it after the file has gone; the host
// hands that value back. This host only takes values among the options, so the path joins them.
TEST(MissingLookPreset, ALookPresetWhoseFileIsGoneIsRefusedWithAnErrorLine) {
    EffectHost effect{MORVELANE_BUNDLE};
    const std::string gone = (fs::path(std::getenv("HOME")) / "gone" / "look.xml").string();
    ofxhost::PropertySet& choice = effect.instance.param("preset_global").properties();
    std::vector<std::string> values = choice.getStrings(kOfxParamPropChoiceEnum);
    std::vector<std::string> labels = choice.getStrings(kOfxParamPropChoiceOption);
    values.push_back(gone);
    labels.push_back("[EXT] look");
    choice.setStrings(kOfxParamPropChoiceEnum, values);
    choice.setStrings(kOfxParamPropChoiceOption, labels);

    effect.instance.setValue("preset_global", gone);
    const std::string log = EffectHost::currentLog();
    EXPECT_NE(log.find("[error] The preset file " + gone), std::string::npos) << log;
}

} // namespace
