// The program's command line, kept for ParamStr and ParamCount as the original offers them.
#pragma once

#include <string>
#include <vector>

namespace rtl {

// Keeps a copy of the arguments; the host calls it once from main (tests may call it again).
void SetCommandLine(int argc, const char* const* argv);
void SetCommandLine(std::vector<std::string> args);
// ParamStr(0) is the program (the running executable's path when SetCommandLine was never
// given any argument); an index outside 0..ParamCount() gives "".
std::string ParamStr(int index);
int ParamCount();

}  // namespace rtl
