// The Qt side of the report engine: font metrics for text measurement, a renderer of prepared
// pages on a QPainter, PDF through QPdfWriter (fonts embedded), page images through QImage,
// printing through QPrinter and the preview window.
//
// A process with a QGuiApplication (or QApplication, for the preview window) calls
// InstallReportBackend() once: reports then measure with Qt's metrics, preview in the window
// (or in the preview sink, when the host set one), print and export PDF and images.
// "Arial" is drawn with Liberation Sans, which has the same metrics.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/report/Report.h"

class QPainter;
class QPrinter;
class QPaintDevice;

namespace qtreport {

// Hashes texts so that a map keyed by them is searched with a string_view: no key is built.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Texts met before, by their hash: only a text that repeats is worth keeping shaped or measured
// (a label on every page is; an amount printed once is not). Bounded, whatever the report.
class TextRepeats {
 public:
  bool Again(std::string_view text) {
    if (seen_.size() > 100000) seen_.clear();
    return !seen_.insert(TextHash{}(text)).second;
  }

 private:
  std::unordered_set<size_t> seen_;
};

// Measures with QFontMetricsF at 96 dots per inch, without hinting, as the renderer draws.
class QtTextMeasurer : public report::ITextMeasurer {
 public:
  double TextWidth(const report::TFont& font, const report::TFontStyle& style,
                   std::string_view text) override;
  double LineHeight(const report::TFont& font) override;
  double Ascent(const report::TFont& font) override;
};

// Decoded pictures by their shared data, so that a logo on every page is decoded once, and the
// fonts the pages are drawn with, each made once, with the texts shaped in each: a label that
// repeats on every page is shaped once. One per drawing job (and thread, and device).
class PictureCache {
 public:
  const QImage& Get(const std::shared_ptr<const report::PictureData>& data);
  struct Shaped {
    QList<QGlyphRun> runs;
    double ascent = 0;
  };
  struct FontEntry {
    report::TFont key;  // the font with the run's style
    QFont font;
    std::unordered_map<std::string, Shaped, TextHash, std::equal_to<>> shaped;
    TextRepeats met;
  };
  FontEntry& Font(const report::TFont& font, const report::TFontStyle& style);
  // The text shaped in the font for `device`, looked up by the text itself; nullptr the first
  // time a text is met (it is drawn as it stands, and kept only when it comes again).
  const Shaped* Shape(FontEntry& font, std::string_view text, QPaintDevice* device);
  void Clear() {
    images_.clear();
    fonts_.clear();
  }

 private:
  std::map<const report::PictureData*,
           std::pair<std::shared_ptr<const report::PictureData>, QImage>>
      images_;
  std::vector<std::unique_ptr<FontEntry>> fonts_;
  size_t lastFont_ = 0;
  int dpiX_ = 0, dpiY_ = 0;  // of the device the texts were shaped for
};

// Draws a page with the painter; `scale` is device pixels per report pixel (1/96 inch).
void RenderPage(QPainter& painter, const report::PreparedPage& page, double scale,
                PictureCache& pictures);

// Raise rtl::EInOutError when the file cannot be written.
void WritePdf(const report::PreparedReport& r, const std::string& path);
void WriteImages(const report::PreparedReport& r, const std::string& path,
                 const std::string& format, double dpi);
// Picture bytes in any format Qt reads (BMP, JPEG, GIF...) as PNG; empty when they cannot be
// decoded. The office exporters take pictures as PNG only.
std::string EncodePng(const std::string& bytes);
// One page as an image at `dpi`, white background.
QImage PageImage(const report::PreparedPage& page, double dpi, PictureCache& pictures);

class TPreviewWindow;
// The preview window of a prepared report, as the preview button opens it: the title the report
// prints, and the export filters of the report's owner; a report whose preview buttons offer
// export while its owner declares no filter (the error report) offers every format with the
// engine's settings.
std::unique_ptr<TPreviewWindow> PreviewFor(report::TCustomReport& rep);

// Prints on the printer of report::CurrentPrinter() (the system default when it names none);
// with a print-to-file setting writes that PDF instead (every copy in turn). Raises
// report::EReportError "No hay ninguna impresora disponible" when there is no printer.
bool PrintReport(const report::PreparedReport& r, const report::PrintOptions& o);
// Prints on a printer already set up (the preview's print dialog).
void PrintOn(QPrinter& printer, const report::PreparedReport& r);

// Installs the measurer and the back-end (preview window, print, PDF, images).
void InstallReportBackend();

}  // namespace qtreport
