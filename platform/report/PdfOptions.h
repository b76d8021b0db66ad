// The PDF filter's document information and permissions, and the step that writes them into a
// drawn PDF. Standard C++ only: the file behind it includes libqpdf, whose headers some
// compilers accept only below C++20, so it must not see the report headers.
#pragma once

#include <string>

namespace report {

struct PdfExportOptions {
  std::string Title, Author, Subject;
  bool Print = true, Modify = true, Copy = true, Annotate = true;
};

// The PDF at `path` with the information and permissions set, as bytes. Throws
// std::exception with libqpdf's reason when the file cannot be read.
std::string PdfWithSettings(const std::string& path, const PdfExportOptions& o);

}  // namespace report
