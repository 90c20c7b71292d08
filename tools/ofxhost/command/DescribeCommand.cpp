#include "DescribeCommand.h"

#include "ContextNames.h"
#include "DescribeReport.h"
#include "EffectSummary.h"

#include "ofxhost/Host.h"

namespace ofxhost::command {

void runDescribe(const DescribeOptions& options, std::ostream& output) {
    Host host(hostOptionsLike(options.like));
    Plugin& plugin = host.loadBundle(options.bundle).plugin(options.plugin);
    EffectSummary summary = summarize(plugin, chooseContext(plugin, options.context));
    if (options.json) {
        printDescriptionJson(output, summary);
    } else {
        printDescriptionText(output, summary);
    }
}

} // namespace ofxhost::command
