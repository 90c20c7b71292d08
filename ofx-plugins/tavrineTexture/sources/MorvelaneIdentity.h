#pragma once

#include <cstdint>

// How the effect identifies itself. The host sees the factory's identifier and version 1.0;
// instances, log files and presets carry the plug-in name and the full version 1.0.4.
//
// When to bump:
// - major: a change that breaks saved projects: a parameter renamed, removed or given another
//   type, a choice's options reordered, or a default changed so that an old project renders
//   differently. Hosts keep one effect per major version, so old projects stay on the old one.
// - minor: parameters added whose defaults leave old projects looking as they did, or an option
//   appended to a choice; hosts load the highest minor of a major in place of the older ones.
// - patch: fixes that change no parameter (rendering fixes, messages, the log).
// Keep the label's version text in step with the numbers.
namespace morvelane {

inline constexpr char kPluginIdentifier[] = "zov.morvelane.1.0";
inline constexpr unsigned int kFactoryVersionMajor = 1;
inline constexpr unsigned int kFactoryVersionMinor = 0;

inline constexpr char kPluginName[] = "Morvelane";
inline constexpr std::int32_t kPluginVersionMajor = 1;
inline constexpr std::int32_t kPluginVersionMinor = 0;
inline constexpr std::int32_t kPluginVersionPatch = 4;

// The fingerprint of the declared look parameters at each version that changed them, oldest
// first; a test computes it from the declarations. A changed list needs a new version above and
// a new line here.
struct ParamListVersion {
    std::int32_t major;
    std::int32_t minor;
    std::int32_t patch;
    std::uint64_t fingerprint;
};
inline constexpr ParamListVersion kParamListHistory[] = {
    {1, 0, 4, 0x7379f92744350e59},
};

inline constexpr char kPluginLabel[] = "Morvelane 1.0.4 [beta-250730]";
inline constexpr char kPluginGrouping[] = "ZOV";
inline constexpr char kPluginDescription[] = "Morvelane";

} // namespace morvelane
