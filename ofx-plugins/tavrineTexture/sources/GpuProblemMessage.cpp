/*
 * Sets and clears the instance's persistent GPU error. shown_ is exchanged atomically, so clear
 * calls the host only when a show has happened since the last clear.
 */
#include "GpuProblemMessage.h"

#include "MorvelaneIdentity.h"

namespace {

constexpr char kMessageId[] = "gpu";

} // namespace

void GpuProblemMessage::show(OFX::ImageEffect& effect, const std::string& reason) {
    effect.setPersistentMessage(OFX::Message::eMessageError, kMessageId,
                                std::string(morvelane::kPluginName) +
                                    " cannot render on the GPU: " + reason + ".");
    shown_.store(true);
}

void GpuProblemMessage::clear(OFX::ImageEffect& effect) {
    if (shown_.exchange(false)) {
        effect.clearPersistentMessage();
    }
}
