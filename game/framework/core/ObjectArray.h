#pragma once
// The argument list of timer callbacks and event handlers: values of any kind, possibly none.

#include <any>
#include <vector>

using ObjectArray = std::vector<std::any>;
