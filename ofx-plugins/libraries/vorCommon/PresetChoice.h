#pragma once

#include "ofxsParam.h"

#include <string>
#include <vector>

namespace VOR {

// Whether the host says it has string-valued choices (OpenFX 1.5). Hosts that do not say so get
// plain choices for the preset menus; decided before anything is defined, since some hosts
// accept a definition they cannot make later.
bool hostHasStringChoices();

struct PresetOption {
    std::string value;
    std::string label;
};

// One preset menu of an instance with its recall: a string-valued choice whose option values are
// preset paths (or "custom"), or, on a host without string-valued choices, a plain choice with
// the same labels. A plain choice's host value is an index, which means another preset once the
// list grows, so its selection is kept by label: the recall text holds the recalled option's
// label, and a new instance selects the option of that label.
class PresetChoice {
public:
    PresetChoice(OFX::StrChoiceParam* choice, OFX::StrChoiceParam* recall);
    PresetChoice(OFX::ChoiceParam* choice, OFX::StringParam* recall);

    OFX::ValueParam* choiceParam() const;
    OFX::ValueParam* recallParam() const;

    // A preset path or "custom".
    std::string value() const;
    // A value that is no option selects "custom".
    void setValue(const std::string& value);
    std::string recalled() const;
    void setRecalled(const std::string& value);
    // "custom" first, then the options; the selection stays on the same preset.
    void setOptions(const std::vector<PresetOption>& presets);

private:
    int indexOf(const std::string& value) const;
    std::string labelOf(const std::string& value) const;

    OFX::StrChoiceParam* stringChoice = nullptr;
    OFX::StrChoiceParam* stringRecall = nullptr;
    OFX::ChoiceParam* plainChoice = nullptr;
    OFX::StringParam* labelRecall = nullptr;
    // The plain choice's options, in the host's order.
    std::vector<PresetOption> options;
};

} // namespace VOR
