#pragma once

// Small serialisable objects shaped like the presets: a root with plain members and module-like
// children, and a root with a collection.
#include "xmls/Collection.h"
#include "xmls/Serializable.h"
#include "xmls/xBool.h"
#include "xmls/xInt.h"
#include "xmls/xString.h"

#include <string>

namespace sample {

class Module : public xmls::Serializable {
public:
    explicit Module(const std::string& name) {
        setClassName(name);
        registerMember(name + "_strength", strength, "2.500000");
        registerMember(name + "_seed", seed, "0");
        registerMember(name + "_enabled", enabled, "false");
    }

    xmls::xString strength;
    xmls::xInt seed;
    xmls::xBool enabled;
};

class Look : public xmls::Serializable {
public:
    Look() {
        registerMember("pluginName", pluginName, "");
        registerMember("pluginVersionMajor", versionMajor, "-1");
        registerMember("pluginVersionMinor", versionMinor, "-1");
        registerMember("colorEngineVersion", colorEngineVersion, "0");
        global.setClassName("global");
        registerClass("global", &global);
        registerClass("halation", &halation);
        registerClass("grain", &grain);
    }

    xmls::xString pluginName;
    xmls::xString versionMajor;
    xmls::xString versionMinor;
    xmls::xInt colorEngineVersion;
    xmls::Serializable global;
    Module halation{"halation"};
    Module grain{"grain"};
};

// Counts the layers alive, so tests can see which ones a collection deletes.
class Layer : public xmls::Serializable {
public:
    Layer() {
        setClassName("layer");
        registerMember("opacity", opacity, "1");
        ++alive;
    }
    ~Layer() override { --alive; }

    xmls::xString opacity;
    static inline int alive = 0;
};

class Stack : public xmls::Serializable {
public:
    Stack() {
        registerMember("title", title, "");
        registerCollection(layers);
    }

    xmls::xString title;
    xmls::CollectionOf<Layer> layers{"layers"};
};

} // namespace sample
