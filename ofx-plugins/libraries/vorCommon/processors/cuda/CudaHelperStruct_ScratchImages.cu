#include "vorCommon/processors/cuda/CudaHelperStruct_ScratchImages.h"

#include <algorithm>

namespace {

bool isUsable(const CudaHelperStruct_TexSurf& image) {
    return image.cuArray != nullptr && image.texObj != 0 && image.surfObj != 0;
}

void releaseImage(std::unique_ptr<CudaHelperStruct_TexSurf>& image) {
    if (image) {
        image->release();
        image.reset();
    }
}

} // namespace

CudaHelperStruct_ScratchImages::~CudaHelperStruct_ScratchImages() {
    releaseAll();
}

CudaHelperStruct_TexSurf* CudaHelperStruct_ScratchImages::image(int width, int height, int channels,
                                                                int role) {
    for (Entry& entry : entries_) {
        if (entry.width == width && entry.height == height && entry.channels == channels &&
            entry.role == role) {
            entry.lastUsed = frame_;
            return entry.image.get();
        }
    }
    auto made = std::make_unique<CudaHelperStruct_TexSurf>(width, height, stream_, channels);
    if (!isUsable(*made)) {
        releaseImage(made);
        return nullptr;
    }
    entries_.push_back(Entry{width, height, channels, role, frame_, std::move(made)});
    return entries_.back().image.get();
}

void CudaHelperStruct_ScratchImages::releaseIdle(unsigned idleFrames, unsigned sizeChangeFrames) {
    const auto sizeInUse = [this](const Entry& candidate) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.lastUsed == frame_ && entry.width == candidate.width &&
                   entry.height == candidate.height;
        });
    };
    // A frame that used no image at all (a copied frame) says nothing about sizes.
    const bool frameUsedImages =
        std::any_of(entries_.begin(), entries_.end(),
                    [this](const Entry& entry) { return entry.lastUsed == frame_; });
    std::vector<bool> idle(entries_.size(), false);
    bool anyIdle = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const std::uint64_t unused = frame_ - entry.lastUsed;
        idle[i] = unused >= idleFrames ||
                  (unused >= sizeChangeFrames && frameUsedImages && !sizeInUse(entry));
        anyIdle = anyIdle || idle[i];
    }
    if (!anyIdle) {
        return;
    }
    if (!streamFinished_) {
        waitForStreamWork(stream_);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (idle[i]) {
            releaseImage(entries_[i].image);
        } else {
            entries_[kept++] = std::move(entries_[i]);
        }
    }
    entries_.resize(kept);
}

void CudaHelperStruct_ScratchImages::releaseAll() {
    if (entries_.empty()) {
        return;
    }
    if (!streamFinished_) {
        waitForStreamWork(stream_);
    }
    for (Entry& entry : entries_) {
        releaseImage(entry.image);
    }
    entries_.clear();
}

std::size_t CudaHelperStruct_ScratchImages::bytes() const {
    std::size_t total = 0;
    for (const Entry& entry : entries_) {
        const cudaChannelFormatDesc& format = entry.image->channelDesc;
        const std::size_t pixelBits =
            static_cast<std::size_t>(format.x + format.y + format.z + format.w);
        total += static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) *
                 (pixelBits / 8);
    }
    return total;
}
