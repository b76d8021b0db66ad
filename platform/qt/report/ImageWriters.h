// Page images in the formats Qt cannot write here: TIFF (baseline, uncompressed RGB) and GIF
// (LZW, fixed 256-colour palette). Raise rtl::EInOutError when the file cannot be written.
#pragma once

#include <QImage>
#include <string>

namespace qtreport {

void WriteTiff(const QImage& image, const std::string& path);
void WriteGif(const QImage& image, const std::string& path);

}  // namespace qtreport
