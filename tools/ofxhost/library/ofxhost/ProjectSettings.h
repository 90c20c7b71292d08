#pragma once

namespace ofxhost {

// The project an instance lives in, as the host tells the plug-in.
struct ProjectSettings {
    double width = 1920.0;
    double height = 1080.0;
    double pixelAspectRatio = 1.0;
    double frameRate = 24.0;
    double firstFrame = 0.0;
    double lastFrame = 0.0;
};

} // namespace ofxhost
