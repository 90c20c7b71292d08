#pragma once

#include <cstdint>

// How the effect identifies itself. The host sees the factory's identifier and version 1.0;
// instances, log files and presets carry the plug-in name and the full version 1.0.4.
namespace morvelane {

inline constexpr char kPluginIdentifier[] = "zov.morvelane.1.0";
inline constexpr unsigned int kFactoryVersionMajor = 1;
inline constexpr unsigned int kFactoryVersionMinor = 0;

inline constexpr char kPluginName[] = "Morvelane";
inline constexpr std::int32_t kPluginVersionMajor = 1;
inline constexpr std::int32_t kPluginVersionMinor = 0;
inline constexpr std::int32_t kPluginVersionPatch = 4;

inline constexpr char kPluginLabel[] = "Morvelane 1.0.4 [beta-250730]";
inline constexpr char kPluginGrouping[] = "ZOV";
inline constexpr char kPluginDescription[] = "Morvelane";

} // namespace morvelane
