#include "ImageFiles.h"

#include <OpenImageIO/imageio.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ofxhost::command {

namespace {

// Removes a partly written file unless it was committed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void commitAs(const std::filesystem::path& destination) {
        std::error_code error;
        std::filesystem::rename(path_, destination, error);
        if (error) {
            throw ImageError("cannot write image '" + destination.string() +
                             "': " + error.message());
        }
        committed_ = true;
    }

private:
    std::filesystem::path path_;
    bool committed_ = false;
};

std::filesystem::path temporaryNameFor(const std::filesystem::path& destination) {
    return destination.parent_path() /
           ("." + destination.filename().string() + ".partial-" + std::to_string(getpid()));
}

std::unique_ptr<OIIO::ImageInput> openInput(const std::string& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ImageError("input image '" + path + "' does not exist");
    }
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        throw ImageError("input image '" + path + "' is not a regular file");
    }
    auto input = OIIO::ImageInput::open(path);
    if (!input) {
        throw ImageError("cannot read image '" + path + "': " + OIIO::geterror());
    }
    const OIIO::ImageSpec& header = input->spec();
    long long pixels = static_cast<long long>(header.width) * header.height;
    if (header.width <= 0 || header.height <= 0 || header.depth != 1 || header.nchannels <= 0 ||
        pixels > maxImagePixels || pixels * header.nchannels > 4 * maxImagePixels) {
        throw ImageError("input image '" + path + "' is empty or too large (" +
                         std::to_string(header.width) + "x" + std::to_string(header.height) + ", " +
                         std::to_string(header.nchannels) + " channels)");
    }
    return input;
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Where R, G, B and alpha come from in the file's channels; -1 where none does.
struct ChannelMap {
    int rgb[3] = {-1, -1, -1};
    int alpha = -1;
};

ChannelMap mapChannels(const OIIO::ImageSpec& header) {
    ChannelMap map;
    bool named = false;
    for (int channel = 0; channel < header.nchannels; ++channel) {
        std::string name = channel < static_cast<int>(header.channelnames.size())
                               ? upper(header.channelnames[channel])
                               : "";
        // "diffuse.R" is a layer's red.
        name = name.substr(name.rfind('.') + 1);
        if ((name == "R" || name == "RED") && map.rgb[0] < 0) {
            map.rgb[0] = channel;
        } else if ((name == "G" || name == "GREEN") && map.rgb[1] < 0) {
            map.rgb[1] = channel;
        } else if ((name == "B" || name == "BLUE") && map.rgb[2] < 0) {
            map.rgb[2] = channel;
        } else if ((name == "Y" || name == "L" || name == "LUMINANCE") && map.rgb[0] < 0) {
            map.rgb[0] = map.rgb[1] = map.rgb[2] = channel;
        } else if ((name == "A" || name == "ALPHA") && map.alpha < 0) {
            map.alpha = channel;
        } else {
            continue;
        }
        named = true;
    }
    if (header.alpha_channel >= 0) {
        map.alpha = header.alpha_channel;
    }
    if (!named) {
        // Unnamed channels: gray, gray and alpha, RGB, RGBA.
        int channels = header.nchannels;
        bool color = channels >= 3;
        map.rgb[0] = 0;
        map.rgb[1] = color ? 1 : 0;
        map.rgb[2] = color ? 2 : 0;
        if (map.alpha < 0) {
            map.alpha = channels == 2 ? 1 : channels >= 4 ? 3 : -1;
        }
    }
    return map;
}

} // namespace

void checkReadable(const std::string& path) {
    openInput(path);
}

ImageFile readImage(const std::string& path) {
    auto input = openInput(path);
    const OIIO::ImageSpec header = input->spec_dimensions(0, 0);
    const OIIO::ImageSpec& full = input->spec();
    int width = header.width;
    int height = header.height;
    int channels = header.nchannels;
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * channels);
    if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, pixels.data())) {
        throw ImageError("cannot read image '" + path + "': " + input->geterror());
    }
    ChannelMap map = mapChannels(full);
    ImageFile image;
    image.frame = Frame(width, height);
    image.hasAlpha = map.alpha >= 0;
    image.format = header.format;
    image.bitsPerSample = full.get_int_attribute("oiio:BitsPerSample", 0);
    image.displayX = header.full_x;
    image.displayY = header.full_y;
    image.displayWidth = header.full_width > 0 ? header.full_width : width;
    image.displayHeight = header.full_height > 0 ? header.full_height : height;
    // Files count rows down from the top of the display window; OpenFX counts them up from its
    // bottom.
    image.frame.originX = header.x - image.displayX;
    image.frame.originY = image.displayY + image.displayHeight - (header.y + height);
    for (int y = 0; y < height; ++y) {
        const float* row =
            pixels.data() + static_cast<std::size_t>(height - 1 - y) * width * channels;
        for (int x = 0; x < width; ++x) {
            const float* in = row + static_cast<std::size_t>(x) * channels;
            float* out = image.frame.pixel(x, y);
            for (int component = 0; component < 3; ++component) {
                out[component] = map.rgb[component] >= 0 ? in[map.rgb[component]] : 0.0f;
            }
            out[3] = map.alpha >= 0 ? in[map.alpha] : 1.0f;
        }
    }
    return image;
}

void writeImage(const std::string& path, const Frame& frame, const ImageFile& like) {
    auto output = OIIO::ImageOutput::create(path);
    if (!output) {
        throw ImageError("cannot write image '" + path + "': " + OIIO::geterror());
    }
    int channels = like.hasAlpha && output->supports("alpha") ? 4 : 3;
    OIIO::ImageSpec header(frame.width, frame.height, channels, like.format);
    bool windowed = like.displayWidth > 0 && like.displayHeight > 0;
    header.full_x = like.displayX;
    header.full_y = like.displayY;
    header.full_width = windowed ? like.displayWidth : frame.width;
    header.full_height = windowed ? like.displayHeight : frame.height;
    header.x = header.full_x + (windowed ? frame.originX : 0);
    header.y = header.full_y + header.full_height - ((windowed ? frame.originY : 0) + frame.height);
    if (like.bitsPerSample > 0 && !like.format.is_floating_point()) {
        header.attribute("oiio:BitsPerSample", like.bitsPerSample);
    }
    std::vector<float> pixels(static_cast<std::size_t>(frame.width) * frame.height * channels);
    for (int y = 0; y < frame.height; ++y) {
        float* row =
            pixels.data() + static_cast<std::size_t>(frame.height - 1 - y) * frame.width * channels;
        for (int x = 0; x < frame.width; ++x) {
            std::copy_n(frame.pixel(x, y), channels, row + static_cast<std::size_t>(x) * channels);
        }
    }
    TemporaryFile temporary(temporaryNameFor(path));
    if (!output->open(temporary.path().string(), header) ||
        !output->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !output->close()) {
        throw ImageError("cannot write image '" + path + "': " + output->geterror());
    }
    temporary.commitAs(path);
}

} // namespace ofxhost::command
