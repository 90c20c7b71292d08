#include "FfmpegChain.h"

#include <cstddef>
#include <fstream>

namespace {

constexpr int kLevels = 9;

std::string level(int index) {
    return index == 0 ? "[0:v]" : "[level" + std::to_string(index) + "]";
}

} // namespace

std::string nineLevelGraph() {
    std::string graph;
    for (int i = 1; i <= kLevels; ++i) {
        const std::string n = std::to_string(i);
        const std::string sigma = std::to_string(1 << (i - 1));
        graph += (i > 1 ? ";" : "") + level(i - 1) + "split[keep" + n + "][blur" + n + "];[blur" +
                 n + "]gblur=sigma=" + sigma + "[soft" + n + "];[keep" + n + "][soft" + n +
                 "]blend=all_mode=screen:all_opacity=0.5" + level(i);
    }
    return graph;
}

std::vector<std::string> ffmpegChainCommand(const std::string& rawFrame, int width, int height,
                                            int frames) {
    return {"ffmpeg",
            "-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-stream_loop",
            std::to_string(frames - 1),
            "-f",
            "rawvideo",
            "-pixel_format",
            "gbrpf32le",
            "-video_size",
            std::to_string(width) + "x" + std::to_string(height),
            "-i",
            rawFrame,
            "-filter_complex",
            nineLevelGraph(),
            "-map",
            level(kLevels),
            "-f",
            "null",
            "-"};
}

bool writePlanarRgbFrame(const std::string& path, const std::vector<float>& rgba, int width,
                         int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<float> plane(pixels);
    std::ofstream file(path, std::ios::binary);
    for (int channel : {1, 2, 0}) {
        for (std::size_t i = 0; i < pixels; ++i) {
            plane[i] = rgba[i * 4 + channel];
        }
        file.write(reinterpret_cast<const char*>(plane.data()),
                   static_cast<std::streamsize>(pixels * sizeof(float)));
    }
    return static_cast<bool>(file);
}
