#pragma once

// Marks what the CPU runtime library exports; everything else in it stays hidden.
#define MORVELANE_CUDART_API __attribute__((visibility("default")))
