// vantor-pack preview: one skinned window composed off screen, as the
// player would show it in a layout mode, written to a PNG file.
#pragma once

#include <string>
#include <vector>

namespace vantor::packtool {

// args: the command line after the program name, starting with "preview":
// preview PACK TARGET [--mode N] --out FILE.png
int PreviewCommand(const std::vector<std::string>& args);

}  // namespace vantor::packtool
