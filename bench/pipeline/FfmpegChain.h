#pragma once

#include <string>
#include <vector>

// The peer of similar work in FFmpeg: nine levels, each a gblur of the running image blended back
// over it (screen, half opacity), sigmas one octave apart from 1 to 256, as the look's blur
// levels are. Planar float RGB: the alpha of the effect's frame carries no work.
std::string nineLevelGraph();

// The ffmpeg command line that runs the graph over `frames` frames, the one-frame raw file read
// again for each, and discards the result without encoding it.
std::vector<std::string> ffmpegChainCommand(const std::string& rawFrame, int width, int height,
                                            int frames);

// Writes packed float RGBA rows as one raw gbrpf32le frame: the G, B and R planes in turn.
bool writePlanarRgbFrame(const std::string& path, const std::vector<float>& rgba, int width,
                         int height);
