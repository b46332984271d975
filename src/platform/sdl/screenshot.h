#pragma once
// Draws a form offscreen with the real renderer and writes it as a PNG file.
#include <string>

#include "platform/ui/form.h"

namespace tavrin {

// False (with a reason) when the picture cannot be made or written.
bool saveScreenshot(const Form& form, int widthPixels, int heightPixels, const std::string& path,
                    std::string* error = nullptr);

// Writes 24-bit RGB rows as a PNG.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgb, int pitch);

}  // namespace tavrin
