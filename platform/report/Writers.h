// The exporters of the office formats, the dBase table and the dot-matrix job, all from the
// prepared report. Each answers the file's bytes; the export filter writes them.
#pragma once

#include <string>
#include <vector>

#include "platform/report/PdfOptions.h"
#include "platform/report/Prepared.h"

namespace report {

// OpenDocument spreadsheet (one sheet per page) and text (one section per page, the page's texts
// in a table whose columns follow their positions). Pictures go in as PNG.
struct OdfExportOptions {
  bool Background = true;  // cell fills from the fills under the texts
  std::string Creator;     // meta.xml's initial creator and creator
  std::string Language;    // meta.xml's language, e.g. "en"
};
std::string ExportOds(const PreparedReport& r, const OdfExportOptions& o = {});
std::string ExportOdt(const PreparedReport& r, const OdfExportOptions& o = {});

// Office Open XML workbook (.xlsx) through libxlsxwriter. With PageBreaks one sheet holds every
// page and a page break ends each; without, each page is its own sheet. Texts that are plain
// numbers become numbers unless AsText. Written to `path` (under a temporary name, renamed).
struct XlsxExportOptions {
  bool Background = true;
  bool PageBreaks = true;
  bool EmptyLines = true;
  bool AsText = false;
  std::string Author;
};
void ExportXlsx(const PreparedReport& r, const std::string& path, const XlsxExportOptions& o = {});

// The XML spreadsheet of 2003: one worksheet for the whole report unless Split (a sheet per
// page).
struct XmlSheetExportOptions {
  bool Background = true;
  bool EmptyLines = true;
  bool Split = false;
  std::string Creator;
};
std::string ExportXmlSheet(const PreparedReport& r, const XmlSheetExportOptions& o = {});

// RTF: each page a table at the texts' positions with exact row heights (no auto size), pictures
// as PNG in frames at their place, a page break between pages. Page headers and footers are
// exported as the texts they are.
struct RtfExportOptions {
  std::string Creator;
};
std::string ExportRtf(const PreparedReport& r, const RtfExportOptions& o = {});

// dBase III table: one character field per column of the text grid ("COL1", "COL2"...), one
// record per row that holds text, texts in the ANSI code page (Windows-1252).
std::string ExportDbf(const PreparedReport& r);

// PDF: drawn by the output back-end, then completed with the document information and the
// permissions, which bind through encryption with an empty user password (it opens without
// asking) and a random owner password that is not kept.
void ExportPdf(const PreparedReport& r, const std::string& path, const PdfExportOptions& o);
// Applies the information and permissions to the PDF file at `path` in place.
void ApplyPdfSettings(const std::string& path, const PdfExportOptions& o);

// A zip package: the first entry stored, the rest compressed; names in order.
std::string ZipPackage(const std::vector<std::pair<std::string, std::string>>& entries,
                       bool storeFirst = true);

// Dot-matrix printing: the pages as plain text on the character grid (lines keep their height
// and texts their column), each line ended by CR LF, in the printer's character table, between
// the model's control codes.
struct DotMatrixOptions {
  int PrinterModel = 0;
  bool GraphicFrames = false;       // frames drawn with - and |
  std::string Queue;                // the CUPS queue; empty: the default destination
  std::string CodePage = "IBM850";  // the printer's character table, as iconv names it
  int Copies = 1;
  std::string Init, PageEnd, End;  // control codes: before the first page, after each, at the end
};
// The built-in models: 0 the common codes (reset ESC @, graphic character table ESC t 1, form
// feed after each page, reset at the end); 1 plain text with a form feed after each page.
// Raises EReportError for another number.
DotMatrixOptions DotMatrixModel(int model);
std::string DotMatrixJob(const PreparedReport& r, const DotMatrixOptions& o);
// The engine's settings file for dot-matrix printing: $VESPRO_DOT_MATRIX_SETTINGS, else
// <config>/vespro/matriz.ini. [Impresora] Cola, Modelo, PaginaDeCodigos, Copias; [ModeloN]
// Inicio, FinDePagina, Fin as hexadecimal bytes ("1B 40").
std::string DotMatrixSettingsPath();
class TReportExportFilter;
// The filter's settings (PrinterModel, GraphicFrames), then, with SettingsFromIni, the settings
// file's when it exists.
DotMatrixOptions DotMatrixSettingsOf(const TReportExportFilter& filter, const std::string& iniPath);
// A raw job to a CUPS queue (the server of $CUPS_SERVER or the system's); raises EReportError
// "No hay ninguna impresora disponible" without a queue and "No se pudo imprimir en Q: ..." when
// the server refuses the job.
void SendRawJob(const std::string& queue, const std::string& title, const std::string& bytes,
                int copies = 1);
// Prints the report on the dot-matrix printer of the filter, or with ToFile writes the job's
// bytes to the filter's file.
void PrintDotMatrix(const TReportExportFilter& filter, const PreparedReport& r);

// Writes the formats that Export.cpp leaves to this file (ODS, ODT, XLS, XML, RTF, DBF, dot
// matrix) with the filter's settings; false for a format it does not know.
bool ExportOfficeFormat(const TReportExportFilter& filter, const PreparedReport& r);
// The PDF filter's settings: Author, Subject, Permissions ("Print,Modify,Copy,Annotate"; all
// when the setting is missing); the title is the report's.
PdfExportOptions PdfSettingsOf(const TReportExportFilter& filter, const PreparedReport& r);

}  // namespace report
