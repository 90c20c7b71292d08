#pragma once

#include <string>

// Where the platform functions report what they could not do, such as a folder that already
// existed. The layer above decides where such lines go; until it sets a receiver they are
// dropped. The receiver may be called from any thread.
using TraceReceiver = void (*)(const std::string& message);
void setTraceReceiver(TraceReceiver receiver);

// Hands the line to the receiver, if any.
void platformTrace(const std::string& message);
