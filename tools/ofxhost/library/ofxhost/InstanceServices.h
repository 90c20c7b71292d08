#pragma once

#include <ofxCore.h>

namespace ofxhost {

class Clip;
class Param;

// What the suites ask of an effect instance beyond its properties, parameters and clips.
class InstanceServices {
public:
    // kOfxStatFailed when the clip has no image at that time (outside a render, too).
    virtual OfxStatus clipGetImage(Clip& clip, double time, OfxPropertySetHandle* image) = 0;
    virtual OfxRectD clipRegionOfDefinition(const Clip& clip) const = 0;
    // The plug-in stored a value; the instance tells it so.
    virtual void paramSetByPlugin(Param& param, double time) = 0;
    virtual double currentTime() const = 0;
    virtual void gotoTime(double time) = 0;
    virtual void timeBounds(double& first, double& last) const = 0;
    virtual bool abortRequested() const = 0;

protected:
    ~InstanceServices() = default;
};

} // namespace ofxhost
