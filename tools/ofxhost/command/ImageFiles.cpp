#include "ImageFiles.h"

#include <OpenImageIO/imageio.h>

#include <unistd.h>

#include <algorithm>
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
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        throw ImageError("input image '" + path + "' does not exist");
    }
    auto input = OIIO::ImageInput::open(path);
    if (!input) {
        throw ImageError("cannot read image '" + path + "': " + OIIO::geterror());
    }
    return input;
}

} // namespace

void checkReadable(const std::string& path) {
    openInput(path);
}

ImageFile readImage(const std::string& path) {
    auto input = openInput(path);
    const OIIO::ImageSpec header = input->spec_dimensions(0, 0);
    int width = header.width;
    int height = header.height;
    int channels = header.nchannels;
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * channels);
    if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, pixels.data())) {
        throw ImageError("cannot read image '" + path + "': " + input->geterror());
    }
    int alpha = header.alpha_channel >= 0 ? header.alpha_channel
                : channels == 2           ? 1
                : channels >= 4           ? 3
                                          : -1;
    ImageFile image;
    image.frame = Frame(width, height);
    image.hasAlpha = alpha >= 0;
    image.format = header.format;
    for (int y = 0; y < height; ++y) {
        // Files store the top row first; frames the bottom row.
        const float* row =
            pixels.data() + static_cast<std::size_t>(height - 1 - y) * width * channels;
        for (int x = 0; x < width; ++x) {
            const float* in = row + static_cast<std::size_t>(x) * channels;
            float* out = image.frame.pixel(x, y);
            bool color = channels >= 3;
            out[0] = in[0];
            out[1] = color ? in[1] : in[0];
            out[2] = color ? in[2] : in[0];
            out[3] = alpha >= 0 ? in[alpha] : 1.0f;
        }
    }
    return image;
}

void writeImage(const std::string& path, const Frame& frame, bool withAlpha,
                OIIO::TypeDesc format) {
    auto output = OIIO::ImageOutput::create(path);
    if (!output) {
        throw ImageError("cannot write image '" + path + "': " + OIIO::geterror());
    }
    int channels = withAlpha && output->supports("alpha") ? 4 : 3;
    OIIO::ImageSpec header(frame.width, frame.height, channels, format);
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
