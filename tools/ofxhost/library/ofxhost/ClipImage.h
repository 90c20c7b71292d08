#pragma once

#include "ofxhost/HandleRegistry.h"
#include "ofxhost/ImageBuffer.h"
#include "ofxhost/Journal.h"
#include "ofxhost/PropertySet.h"

#include <ofxCore.h>
#include <ofxImageEffect.h>

#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <string>
#include <vector>

namespace ofxhost {

class Clip;
class ImageLoans;

// What clipGetImage hands out: a fresh image property set over a host buffer.
struct ImageDescription {
    double time = 0.0;
    OfxRectI regionOfDefinition{0, 0, 0, 0};
    OfxPointD renderScale{1.0, 1.0};
    std::string field;
    std::string uniqueIdentifier;
    // Faults: properties with other values than the buffer's, and properties left out.
    std::map<std::string, std::vector<PropertyValue>> overrides;
    std::set<std::string> omitted;
};

class ClipImage {
public:
    ClipImage(ImageLoans& loans, Clip& clip, ImageBuffer& buffer,
              const ImageDescription& description);

    ClipImage(const ClipImage&) = delete;
    ClipImage& operator=(const ClipImage&) = delete;

    OfxPropertySetHandle handle() { return properties_.handle(); }
    static ClipImage* fromHandle(OfxPropertySetHandle handle);

    ImageLoans& loans() { return loans_; }
    Clip& clip() { return clip_; }
    // What the journal keeps of this image.
    const ImageRecord& record() const { return record_; }

private:
    ImageLoans& loans_;
    Clip& clip_;
    ImageRecord record_;
    PropertySet properties_;
    HandleRegistration<ClipImage> registration_{&properties_, this};
};

// The images of one instance that the plug-in holds: each must be released before the action
// that fetched it returns.
class ImageLoans {
public:
    OfxPropertySetHandle lend(Clip& clip, ImageBuffer& buffer, const ImageDescription& description);
    // False when the image is not (or no longer) on loan here.
    bool release(ClipImage& image);
    // Frees what is still on loan and names the clip of each such image.
    std::vector<std::string> reclaimAll();

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ClipImage>> outstanding_;
};

} // namespace ofxhost
