// libFuzzer target: one input is the text of one preset file. It goes through the header check
// of the folder scan and through the reader into a whole-look preset built as a load builds it;
// a preset that was read must be written back in a form that reads again.

#include "vorCommon/ModulePreset.h"
#include "vorCommon/PluginPreset.h"
#include "vorCommon/PresetHeader.h"
#include "vorCommon/PresetNumbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// The refusals that the header check and the version texts document.
void readHeader(const std::string& text) {
    try {
        VOR::readPresetHeader(text);
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
}

void readVersions(const VOR::PluginPreset& preset) {
    try {
        preset.getVersionMajor();
        preset.getVersionMinor();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
}

// Whether the text reads into a whole-look preset; the read preset's text when it does.
bool readPreset(const std::string& text, std::string& written) {
    VOR::PluginPreset preset;
    VOR::ModulePreset global("global");
    VOR::ModulePreset freqSep("freqSep");
    VOR::ModulePreset halation("halation");
    VOR::ModulePreset diffusion("diffusion");
    VOR::ModulePreset grain("grain");
    for (VOR::ModulePreset* module : {&global, &freqSep, &halation, &diffusion, &grain}) {
        preset.addModulePreset(*module);
    }
    if (!xmls::Serializable::fromXmlString(text, &preset)) {
        return false;
    }
    readVersions(preset);
    VOR::presetFloatValue(preset.getPluginName());
    written = preset.toXmlString();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readHeader(text);
    std::string written;
    std::string rewritten;
    if (readPreset(text, written) && !readPreset(written, rewritten)) {
        std::abort();
    }
    return 0;
}
