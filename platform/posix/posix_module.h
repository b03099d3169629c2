// The file of the module (shared library or executable) this layer is linked into.
#pragma once

#include <string>

namespace orl::posix {

// The full path of the module that holds this code, from dladdr; empty when it cannot
// be told. For a program linked statically with the engine it is the program itself.
std::string OwnModulePath();

}  // namespace orl::posix
