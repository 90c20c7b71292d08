#include "CommandLine.h"
#include "DescribeCommand.h"
#include "RenderCommand.h"

#include <exception>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

} // namespace

int main(int argc, char** argv) {
    using namespace ofxhost::command;
    try {
        Command command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        std::visit(
            [](const auto& options) {
                using Options = std::decay_t<decltype(options)>;
                if constexpr (std::is_same_v<Options, HelpRequest>) {
                    std::cout << usageText();
                } else if constexpr (std::is_same_v<Options, DescribeOptions>) {
                    runDescribe(options, std::cout);
                } else {
                    runRender(options, std::cerr);
                }
            },
            command);
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "ofxhost: " << error.what() << "\n(ofxhost --help shows the usage)\n";
        return exitUsage;
    } catch (const std::exception& error) {
        std::cerr << "ofxhost: " << error.what() << "\n";
        return exitFailure;
    }
}
