// Page images in the formats Qt cannot write here: TIFF (baseline, uncompressed RGB) and GIF
// (LZW, fixed 256-colour palette): the file's bytes, for the caller to write.
#pragma once

#include <QImage>
#include <string>

namespace qtreport {

std::string TiffBytes(const QImage& image);
// Raises rtl::EInOutError when the image is too large for the format.
std::string GifBytes(const QImage& image);

}  // namespace qtreport
