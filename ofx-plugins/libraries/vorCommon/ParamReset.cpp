#include "vorCommon/ParamReset.h"

namespace VOR {

void resetParamToDefault(const ParamEntry& entry) {
    OFX::Param& param = *entry.param;
    const OFX::PropertySet& props = param.getProps();
    switch (param.getType()) {
    case OFX::eStringParam:
        static_cast<OFX::StringParam&>(param).setValue(props.propGetString(kOfxParamPropDefault));
        break;
    case OFX::eIntParam:
        static_cast<OFX::IntParam&>(param).setValue(props.propGetInt(kOfxParamPropDefault));
        break;
    case OFX::eDoubleParam:
        static_cast<OFX::DoubleParam&>(param).setValue(props.propGetDouble(kOfxParamPropDefault));
        break;
    case OFX::eBooleanParam:
        static_cast<OFX::BooleanParam&>(param).setValue(props.propGetInt(kOfxParamPropDefault) !=
                                                        0);
        break;
    case OFX::eChoiceParam:
        static_cast<OFX::ChoiceParam&>(param).setValue(props.propGetInt(kOfxParamPropDefault));
        break;
    default:
        break;
    }
}

} // namespace VOR
