#include "vorCommon/PresetChoice.h"

#include "ofxsHost.h"
#include "vorCommon/PresetNames.h"

namespace VOR {

bool hostHasStringChoices() {
    const OFX::ImageEffectHostDescription* host = OFX::getImageEffectHostDescription();
    return host == nullptr || host->supportsStrChoice;
}

PresetChoice::PresetChoice(OFX::StrChoiceParam* choice, OFX::StrChoiceParam* recall)
    : stringChoice(choice), stringRecall(recall) {}

PresetChoice::PresetChoice(OFX::ChoiceParam* choice, OFX::StringParam* recall)
    : plainChoice(choice), labelRecall(recall) {}

OFX::ValueParam* PresetChoice::choiceParam() const {
    return stringChoice != nullptr ? static_cast<OFX::ValueParam*>(stringChoice) : plainChoice;
}

OFX::ValueParam* PresetChoice::recallParam() const {
    return stringRecall != nullptr ? static_cast<OFX::ValueParam*>(stringRecall) : labelRecall;
}

std::string PresetChoice::value() const {
    if (stringChoice != nullptr) {
        std::string value;
        stringChoice->getValue(value);
        return value;
    }
    int index = 0;
    plainChoice->getValue(index);
    return index > 0 && index < static_cast<int>(options.size()) ? options[index].value
                                                                 : kCustomPreset;
}

void PresetChoice::setValue(const std::string& value) {
    if (stringChoice != nullptr) {
        stringChoice->setValue(value);
    } else {
        plainChoice->setValue(indexOf(value));
    }
}

std::string PresetChoice::recalled() const {
    std::string recalled;
    if (stringRecall != nullptr) {
        stringRecall->getValue(recalled);
        return recalled;
    }
    labelRecall->getValue(recalled);
    for (const PresetOption& option : options) {
        if (option.label == recalled) {
            return option.value;
        }
    }
    // A file that is no option (an external one) is kept by its path.
    return recalled;
}

void PresetChoice::setRecalled(const std::string& value) {
    if (stringRecall != nullptr) {
        stringRecall->setValue(value);
    } else {
        labelRecall->setValue(labelOf(value));
    }
}

void PresetChoice::setOptions(const std::vector<PresetOption>& presets) {
    if (stringChoice != nullptr) {
        stringChoice->resetOptions();
        stringChoice->appendOption(kCustomPreset, kCustomPresetLabel);
        stringChoice->setDefault(kCustomPreset);
        for (const PresetOption& preset : presets) {
            stringChoice->appendOption(preset.value, preset.label);
        }
        return;
    }
    // Before the first options the host's index is the one a saved project kept, against a list
    // that may have grown since: anything but "custom" stands for the recalled preset.
    const bool firstOptions = options.empty();
    int savedIndex = 0;
    plainChoice->getValue(savedIndex);
    const std::string current = firstOptions ? std::string(kCustomPreset) : value();
    options.assign(1, {kCustomPreset, kCustomPresetLabel});
    options.insert(options.end(), presets.begin(), presets.end());
    plainChoice->resetOptions();
    for (const PresetOption& option : options) {
        plainChoice->appendOption(option.label);
    }
    plainChoice->setDefault(0);
    setValue(firstOptions && savedIndex != 0 ? recalled() : current);
}

int PresetChoice::indexOf(const std::string& value) const {
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (options[index].value == value) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

std::string PresetChoice::labelOf(const std::string& value) const {
    const int index = indexOf(value);
    return !options.empty() && (index > 0 || value == kCustomPreset) ? options[index].label : value;
}

} // namespace VOR
