/*
 * Turns prepared report pages into PDF files, page images, printer jobs and a preview window, and
 * measures text for the layout that comes before them. PDF, printing and page images all draw
 * through RenderPage; PDF and printing reach it through RenderAll, which walks copies and pages.
 * Measuring and drawing build their fonts with the same MakeFont, so measured widths fit what is
 * painted. Each drawing job has a PictureCache for pictures, fonts and shaped text, while text
 * metrics live in one cache for the whole process. InstallReportBackend hands these functions to
 * the report engine.
 */
#include "platform/qt/report/QtReport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

#include "platform/qt/report/ImageWriters.h"
#include "platform/qt/report/PreviewWindow.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Colors.h"

namespace qtreport {

namespace {

// The lowest byte is red, then green, then blue: 0x0000FF gives (255, 0, 0). Callers test for
// clNone first, since here it would come out as an ordinary colour.
QColor ToQColor(report::TColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The size stays in points, so one font fits any device: Qt turns points into pixels with that
// device's dpi. Hinting is off because it would round advances to whole pixels, and widths
// measured at 96 dpi would no longer scale to 300. Colour is left to the painter's pen.
QFont MakeFont(const report::TFont& f, const report::TFontStyle& s) {
  QFont q(QString::fromStdString(f.Name));
  q.setPointSizeF(f.Size);
  q.setBold(s.Bold);
  q.setItalic(s.Italic);
  q.setUnderline(s.Underline);
  q.setStrikeOut(s.StrikeOut);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

// Metrics at 96 dots per inch, the report's own unit, whatever the screen. Widths are kept per
// font by their text: a label that repeats on every page is measured once.
struct MetricsEntry {
  // Name, size, bold and italic form the key. Underline and strikeout are left out, as they do not
  // change a text's advance, so such runs share the entry.
  std::string name;
  double size = 0;
  bool bold = false, italic = false;
  std::unique_ptr<QFontMetricsF> metrics;
  std::unordered_map<std::string, double, TextHash, std::equal_to<>> widths;
  TextRepeats met;
  bool Is(const report::TFont& f, const report::TFontStyle& s) const {
    return size == f.Size && bold == s.Bold && italic == s.Italic && name == f.Name;
  }
};

// A one-pixel image stands in as the device, so that the metrics do not depend on a screen. 3780
// dots per metre times 0.0254 is 96.01, which Qt rounds to 96 dpi.
QImage& MeasureDevice() {
  static QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(3780);  // 96 dpi
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return img;
}

MetricsEntry& Metrics(const report::TFont& f, const report::TFontStyle& s) {
  // Never destroyed: font metrics must not outlive the application object at exit. A report has
  // a handful of fonts: they are compared field by field, the last one used first, without
  // building a key.
  static auto* cache = new std::vector<std::unique_ptr<MetricsEntry>>;
  // Points at an entry on the heap, so it stays valid when the vector grows; the references
  // returned stay valid for the same reason.
  static MetricsEntry* last = nullptr;
  if (last && last->Is(f, s)) return *last;
  for (auto& e : *cache)
    if (e->Is(f, s)) return *(last = e.get());
  auto e = std::make_unique<MetricsEntry>();
  e->name = f.Name;
  e->size = f.Size;
  e->bold = s.Bold;
  e->italic = s.Italic;
  e->metrics = std::make_unique<QFontMetricsF>(MakeFont(f, s), &MeasureDevice());
  cache->push_back(std::move(e));
  return *(last = cache->back().get());
}

// QPageSize is given the upright sheet and the orientation turns it: a 297 x 210 mm page becomes a
// 210 x 297 sheet in Landscape. A square page counts as Portrait. With no margins, report
// coordinates start at the corner of the sheet.
QPageLayout LayoutFor(const report::PreparedPage& p) {
  const double w = std::min(p.WidthMM, p.HeightMM), h = std::max(p.WidthMM, p.HeightMM);
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                     p.WidthMM > p.HeightMM ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Copies come out collated: two copies of three pages are drawn 1, 2, 3, 1, 2, 3. `scale` is the
// device's dpi / 96. The painter must already be active on `device`.
void RenderAll(QPainter& painter, QPagedPaintDevice& device, const report::PreparedReport& r,
               int copies, double scale) {
  PictureCache pictures;
  bool first = true;
  for (int c = 0; c < copies; ++c)
    for (const auto& page : r.Pages) {
      // Beginning the painter has already opened the first page, so a new page here would leave a
      // blank one in front. For the others the layout is set before newPage, because it applies to
      // the page about to start; pages of different sizes can thus share a job.
      if (!first) {
        device.setPageLayout(LayoutFor(page));
        device.newPage();
      }
      first = false;
      RenderPage(painter, page, scale, pictures);
    }
}

}  // namespace

// Widths are in report units of 1/96 inch. For a repeated label, the first call measures it, the
// second measures and stores it, and the third finds it in the map.
double QtTextMeasurer::TextWidth(const report::TFont& font, const report::TFontStyle& style,
                                 std::string_view text) {
  auto& e = Metrics(font, style);
  auto it = e.widths.find(text);  // looked up by the text itself: no key is built
  if (it != e.widths.end()) return it->second;
  const double w =
      e.metrics->horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  // Again compares hashes only, so two texts that collide may be stored a little early; the map
  // compares the full text, so the width returned is still the right one.
  if (!e.met.Again(text)) return w;
  // `met` is not cleared along with the widths, so a text known to repeat is stored again the next
  // time it is measured.
  if (e.widths.size() > 20000) e.widths.clear();  // bounded, whatever the report
  e.widths.emplace(std::string(text), w);
  return w;
}

// Taken from the font in the default style, so bold or italic runs do not change the height of a
// line. The value is ascent plus descent, without leading.
double QtTextMeasurer::LineHeight(const report::TFont& font) {
  return Metrics(font, {}).metrics->height();
}

double QtTextMeasurer::Ascent(const report::TFont& font) {
  return Metrics(font, {}).metrics->ascent();
}

// `data` must not be null; RenderPage checks it first. Bytes that cannot be decoded leave a null
// image in the slot, so they are not tried again and the caller has to test isNull().
const QImage& PictureCache::Get(const std::shared_ptr<const report::PictureData>& data) {
  auto& slot = images_[data.get()];
  if (!slot.first) {
    slot.first = data;  // keeps the key alive while cached
    slot.second.loadFromData(reinterpret_cast<const uchar*>(data->Bytes.data()),
                             static_cast<int>(data->Bytes.size()));
  }
  return slot.second;
}

// The colour is not compared, so runs that differ only in colour share one entry and its shaped
// texts. Entries are held by pointer, so the reference returned survives later additions, until
// Clear().
PictureCache::FontEntry& PictureCache::Font(const report::TFont& font,
                                            const report::TFontStyle& style) {
  auto same = [&](const report::TFont& f) {
    return f.Size == font.Size && f.Style == style && f.Name == font.Name;
  };
  // Clear() empties fonts_ but leaves lastFont_ as it was; the bounds check keeps that old index
  // from being used.
  if (lastFont_ < fonts_.size() && same(fonts_[lastFont_]->key)) return *fonts_[lastFont_];
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (same(fonts_[i]->key)) return *fonts_[lastFont_ = i];
  auto e = std::make_unique<FontEntry>();
  e->key = font;
  e->key.Style = style;
  e->key.Color = report::clBlack;  // the pen draws the colour
  e->font = MakeFont(font, style);
  fonts_.push_back(std::move(e));
  return *fonts_[lastFont_ = fonts_.size() - 1];
}

// The pointer returned leads into the font's map and may dangle after a later call that clears it,
// so it is used at once and not kept.
const PictureCache::Shaped* PictureCache::Shape(FontEntry& font, std::string_view text,
                                                QPaintDevice* device) {
  // Glyph runs hold positions in device pixels, so a change of dpi makes the texts shaped in every
  // font unusable. The fonts themselves are in points and stay.
  if (device->logicalDpiX() != dpiX_ || device->logicalDpiY() != dpiY_) {
    for (auto& f : fonts_) f->shaped.clear();
    dpiX_ = device->logicalDpiX();
    dpiY_ = device->logicalDpiY();
  }
  auto it = font.shaped.find(text);
  if (it != font.shaped.end()) return &it->second;
  if (!font.met.Again(text)) return nullptr;
  if (font.shaped.size() > 4000) font.shaped.clear();  // bounded, whatever the report
  QTextLayout layout(QString::fromUtf8(text.data(), static_cast<int>(text.size())), font.font,
                     device);
  layout.setCacheEnabled(false);
  // One line is made and no width is set: a run was already placed by the layout and is not
  // wrapped here.
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  Shaped s;
  // Without a valid line the entry stays empty and is stored all the same; drawing it paints
  // nothing.
  if (line.isValid()) {
    line.setPosition(QPointF(0, 0));
    s.runs = layout.glyphRuns();
    s.ascent = line.ascent();
  }
  return &font.shaped.emplace(std::string(text), std::move(s)).first->second;
}

// Items are painted in list order, later ones over earlier ones. Positions are multiplied by `s`,
// but text size follows the dpi of the painter's device, so text fits its boxes when that dpi is
// 96 times `s`.
void RenderPage(QPainter& painter, const report::PreparedPage& page, double s,
                PictureCache& pictures) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& it : page.Items) {
    switch (it.kind()) {
      case report::PItem::Kind::Rect: {
        const auto& q = it.rect();
        const QRectF r(q.Left * s, q.Top * s, q.Width * s, q.Height * s);
        // An ellipse has a single outline, so the four side flags are not consulted.
        if (q.Ellipse) {
          painter.setBrush(q.Fill == report::clNone ? Qt::NoBrush : QBrush(ToQColor(q.Fill)));
          painter.setPen(q.FrameWidth > 0 ? QPen(ToQColor(q.FrameColor), q.FrameWidth * s)
                                          : QPen(Qt::NoPen));
          painter.drawEllipse(r);
          break;
        }
        if (q.Fill != report::clNone) painter.fillRect(r, ToQColor(q.Fill));
        if (q.FrameWidth <= 0) break;
        // Thin lines are kept at least one device pixel wide: a frame of width 1 at scale 0.25
        // would otherwise be a faint quarter pixel.
        painter.setPen(QPen(ToQColor(q.FrameColor), std::max(q.FrameWidth * s, 1.0)));
        if (q.FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (q.FrameTop) painter.drawLine(r.topLeft(), r.topRight());
        if (q.FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
        if (q.FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
        break;
      }
      case report::PItem::Kind::Rule: {
        const auto& q = it.rule();
        painter.setPen(QPen(ToQColor(q.Color), std::max(q.Width * s, 1.0)));
        painter.drawLine(QPointF(q.X1 * s, q.Y1 * s), QPointF(q.X2 * s, q.Y2 * s));
        break;
      }
      case report::PItem::Kind::Picture: {
        const auto& g = it.picture();
        if (!g.Data) break;
        const QImage& img = pictures.Get(g.Data);
        if (img.isNull()) break;
        QRectF box(g.Left * s, g.Top * s, g.Width * s, g.Height * s);
        QRectF target = box;
        // Unstretched, one image pixel takes one report unit, whatever resolution the image
        // declares. With the aspect kept, the tighter side decides: a 200 x 100 image in a 100 x
        // 100 box gets k = min(0.5, 1) and is drawn at 100 x 50.
        if (!g.Stretch) {
          target.setSize(QSizeF(img.width() * s, img.height() * s));
        } else if (g.KeepAspect && img.width() > 0 && img.height() > 0) {
          const double k = std::min(box.width() / img.width(), box.height() / img.height());
          target.setSize(QSizeF(img.width() * k, img.height() * k));
        }
        if (g.Center) target.moveCenter(box.center());
        painter.save();
        // An unstretched picture can be larger than its box, so the excess is cut off. The inner
        // save and restore keep the clip from reaching the items that follow.
        painter.setClipRect(box);
        painter.drawImage(target, img);
        painter.restore();
        break;
      }
      case report::PItem::Kind::Text: {
        const auto& t = it.text();
        for (const auto& line : t.Lines)
          for (const auto& run : line.Runs) {
            if (run.Text.empty()) continue;
            PictureCache::FontEntry& font = pictures.Font(t.Font, run.Style);
            painter.setPen(ToQColor(run.Color));
            // Shaped once for the device, drawn as glyphs wherever the text repeats.
            const PictureCache::Shaped* shaped =
                run.Text.find_first_of("\t\r\n") == std::string::npos
                    ? pictures.Shape(font, run.Text, painter.device())
                    : nullptr;
            // Reached when the text is met for the first time, or holds a tab or line break, which
            // is never shaped. drawText takes the baseline itself as its position.
            if (!shaped) {
              painter.setFont(font.font);
              painter.drawText(QPointF(run.X * s, line.Baseline * s),
                               QString::fromStdString(run.Text));
              continue;
            }
            // The glyph runs count from the top of their line, so the ascent is taken off the
            // baseline: baseline 100 at scale 2 with an ascent of 24 gives y = 176.
            const QPointF at(run.X * s, line.Baseline * s - shaped->ascent);
            for (const QGlyphRun& g : shaped->runs) painter.drawGlyphRun(at, g);
          }
        break;
      }
    }
  }
  painter.restore();
}

namespace {

// Written page by page straight into the file's temporary name (renamed when complete): neither
// the pages nor the document are held whole, whatever the copies.
void WritePdfFile(const report::PreparedReport& r, int copies, const std::string& title,
                  const std::string& path) {
  // Errors name `path`, the file the user asked for, and not the temporary one being written.
  rtl::WriteFileAtomically(path, [&](const std::string& temp) {
    QFile file(QString::fromStdString(temp));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw rtl::EInOutError(rtl::WriteErrorText(path, errno));
    {
      QPdfWriter writer(&file);
      constexpr int kDpi = 300;
      writer.setResolution(kDpi);
      writer.setCreator("Vespro");
      writer.setTitle(QString::fromStdString(title));
      // Set before the painter begins, since that opens the first page. A report without pages
      // still gives a valid PDF with one blank Letter page.
      writer.setPageLayout(r.Pages.empty() ? QPageLayout(QPageSize(QPageSize::Letter),
                                                         QPageLayout::Portrait, QMarginsF())
                                           : LayoutFor(r.Pages.front()));
      QPainter painter;
      if (!painter.begin(&writer)) throw rtl::EInOutError("No se pudo preparar el PDF");
      RenderAll(painter, writer, r, copies, kDpi / 96.0);
      painter.end();
    }
    // The block above has ended the painter and destroyed the writer, so the PDF's closing data
    // has been handed to the file before its state is checked. errno is saved before flush() can
    // change it, and EIO takes its place when it is zero.
    const int err = errno;
    if (file.error() != QFileDevice::NoError || !file.flush())
      throw rtl::EInOutError(rtl::WriteErrorText(path, err ? err : EIO));
    file.close();
  });
}

}  // namespace

void WritePdf(const report::PreparedReport& r, const std::string& path) {
  WritePdfFile(r, 1, r.Title, path);
}

// Failure to decode or to encode gives an empty string, not an exception.
std::string EncodePng(const std::string& bytes) {
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<int>(bytes.size())))
    return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "PNG")) return {};
  return png.toStdString();
}

// WidthPx and HeightPx are at 96 dpi: a page of 816 x 1056 at 150 dpi has k = 1.5625 and becomes
// 1275 x 1650 pixels.
QImage PageImage(const report::PreparedPage& page, double dpi, PictureCache& pictures) {
  const double k = dpi / 96.0;
  QImage img(static_cast<int>(std::lround(page.WidthPx() * k)),
             static_cast<int>(std::lround(page.HeightPx() * k)), QImage::Format_RGB32);
  // Needed for drawing as well as for the saved file: Qt sizes the fonts by the image's
  // resolution, so it has to agree with k before the painter starts.
  img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  img.fill(Qt::white);
  QPainter painter(&img);
  RenderPage(painter, page, k, pictures);
  painter.end();
  return img;
}

void WriteImages(const report::PreparedReport& r, const std::string& path,
                 const std::string& format, double dpi) {
  QByteArray fmt = QByteArray::fromStdString(format).toLower();
  if (fmt == "jpg") fmt = "jpeg";
  if (fmt == "tif") fmt = "tiff";
  // TIFF and GIF are encoded by this program's own writers, so Qt's list of formats is not asked
  // about them. Any other unknown format is refused before a file is created.
  const bool own = fmt == "tiff" || fmt == "gif";
  if (!own && !QImageWriter::supportedImageFormats().contains(fmt))
    throw report::EReportError("Formato de imagen no disponible: " + format);
  PictureCache pictures;
  // Every page under its temporary name first: a page that cannot be written leaves the earlier
  // files as they were, and no page of an export that is not whole.
  std::vector<std::unique_ptr<rtl::TAtomicFile>> pages;
  for (size_t i = 0; i < r.Pages.size(); ++i) {
    const std::filesystem::path out = report::PageImagePath(path, i);
    const QImage img = PageImage(r.Pages[i], dpi, pictures);
    auto file = std::make_unique<rtl::TAtomicFile>(out.string());
    if (fmt == "tiff") {
      file->Write(TiffBytes(img));
    } else if (fmt == "gif") {
      file->Write(GifBytes(img));
    } else {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!img.save(&buffer, fmt.constData()))
        throw rtl::EInOutError("No se pudo escribir el archivo '" + out.string() + "'");
      file->Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    pages.push_back(std::move(file));
  }
  // A report without pages gets here with an empty list and writes no file.
  for (auto& p : pages) p->Commit();
}

// Returns true or throws; there is no false result. A copy count below one prints one copy.
bool PrintReport(const report::PreparedReport& r, const report::PrintOptions& o) {
  const report::PrinterSetting& ps = report::CurrentPrinter();
  const int copies = std::max(1, o.Copies);
  // Decided before looking for a printer, so this path works where none is installed.
  if (!ps.PrintToFile.empty()) {
    // The print-to-file printer of machines without one: every copy goes into the file.
    WritePdfFile(r, copies, o.Title, ps.PrintToFile);
    return true;
  }
  const QPrinterInfo info = ps.PrinterName.empty()
                                ? QPrinterInfo::defaultPrinter()
                                : QPrinterInfo::printerInfo(QString::fromStdString(ps.PrinterName));
  if (info.isNull()) throw report::EReportError("No hay ninguna impresora disponible");
  QPrinter printer(info, QPrinter::HighResolution);
  // A printer that makes copies itself receives the pages once; otherwise RenderAll draws them
  // all, so three copies of two pages are six drawn pages.
  printer.setCopyCount(copies);
  printer.setDocName(QString::fromStdString(o.Title));
  if (!r.Pages.empty()) printer.setPageLayout(LayoutFor(r.Pages.front()));
  QPainter painter;
  if (!painter.begin(&printer))
    throw report::EReportError("No se pudo imprimir en " + info.printerName().toStdString());
  // The printer makes the copies it was asked for.
  RenderAll(painter, printer, r, printer.supportsMultipleCopies() ? 1 : copies,
            printer.resolution() / 96.0);
  painter.end();
  return true;
}

// The first page keeps the layout the printer was set up with, since RenderAll sets one only from
// the second page on.
void PrintOn(QPrinter& printer, const report::PreparedReport& r) {
  QPainter painter;
  if (!painter.begin(&printer))
    throw report::EReportError("No se pudo imprimir en " + printer.printerName().toStdString());
  RenderAll(painter, printer, r, printer.supportsMultipleCopies() ? 1 : printer.copyCount(),
            printer.resolution() / 96.0);
  painter.end();
}

// The window refers to the report's prepared pages without copying them, so `rep` must outlive it.
std::unique_ptr<TPreviewWindow> PreviewFor(report::TCustomReport& rep) {
  auto w = std::make_unique<TPreviewWindow>(rep.Prepared(), rep.Prepared().Title);
  std::vector<const report::TReportExportFilter*> filters = report::ExportFiltersOf(rep);
  bool offers = false;
  if (const auto* t = dynamic_cast<const report::TfrxReport*>(&rep))
    for (const std::string& b : t->PreviewButtons)
      offers = offers || b == "Export" || b == "ExportQuick";
  // Owns the engine's filters while `filters` holds plain pointers to them, so it has to live
  // until SetExportFilters has returned.
  std::vector<std::unique_ptr<report::TReportExportFilter>> engine;
  if (filters.empty() && offers) {
    engine = report::EngineExportFilters();
    for (const auto& f : engine) filters.push_back(f.get());
  }
  w->SetExportFilters(filters);  // the window keeps copies
  return w;
}

void InstallReportBackend() {
  // Comes before any measuring: Metrics keeps what it measured for the life of the process, so a
  // substitution added later would not correct widths already cached.
  for (const auto& [name, family] : rtl::FontSubstitutes())
    QFont::insertSubstitution(QString::fromStdString(name), QString::fromStdString(family));
  report::SetDefaultTextMeasurer(std::make_shared<QtTextMeasurer>());
  report::ReportBackend b;
  b.Print = PrintReport;
  b.WritePdf = WritePdf;
  b.WriteImages = WriteImages;
  b.EncodePng = EncodePng;
  b.ShowPreview = [](report::TCustomReport& rep) {
    // Widgets need a QApplication; with a plain QGuiApplication the preview raises this error,
    // while printing, PDF and images do not make this check.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      throw report::EReportError("No hay ventana de vista previa disponible");
    // exec() blocks until the window is closed, and the window is destroyed right after it.
    PreviewFor(rep)->exec();
  };
  report::SetReportBackend(std::move(b));
}

}  // namespace qtreport
