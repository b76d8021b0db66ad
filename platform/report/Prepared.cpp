#include "platform/report/Prepared.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/report/Codec.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"

namespace report {

std::string PText::PlainText() const {
  std::string s;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) s += '\n';
    for (const auto& r : Lines[i].Runs) s += r.Text;
  }
  return s;
}

std::string PreparedReport::AllText() const {
  std::string s;
  for (size_t p = 0; p < Pages.size(); ++p) {
    if (p) s += "\f";
    for (const auto& it : Pages[p].Items)
      if (it.kind() == PItem::Kind::Text) s += it.text().PlainText() + "\n";
  }
  return s;
}

// The file: a first line "VESPRO-PREPARED 1", then one record per line, fields separated by
// blanks, texts percent-encoded:
//   T <title>  C <copies>  I <id> <base64>  (pictures, each once)
//   P <width mm> <height mm> <landscape>
//   X text: left top width height font size color bold italic underline strike lines
//     L <baseline> <runs>  then R <x> <bold> <italic> <underline> <strike> <color> <text>
//   B rect: left top width height fill l t r b framewidth framecolor ellipse
//   U rule: x1 y1 x2 y2 width color
//   G picture: left top width height id stretch keepaspect center
namespace {

// Numbers with "." whatever the process locale (the GUI sets the user's).
std::string Num(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
  return std::string(buf, r.ptr);
}

int B(bool b) {
  return b ? 1 : 0;
}

[[noreturn]] void Bad(const std::string& why) {
  throw rtl::EParserError("Reporte preparado no válido: " + why);
}

}  // namespace

std::string PreparedReport::SaveToString() const {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o << "VESPRO-PREPARED 1\n";
  o << "T " << PercentEncode(Title) << "\n";
  o << "C " << Copies << "\n";
  std::map<const PictureData*, int> ids;
  for (const auto& p : Pages)
    for (const auto& it : p.Items)
      if (it.kind() == PItem::Kind::Picture && it.picture().Data &&
          !ids.count(it.picture().Data.get())) {
        const int id = static_cast<int>(ids.size()) + 1;
        ids[it.picture().Data.get()] = id;
        o << "I " << id << " " << Base64Encode(it.picture().Data->Bytes) << "\n";
      }
  for (const auto& p : Pages) {
    o << "P " << Num(p.WidthMM) << " " << Num(p.HeightMM) << " " << B(p.Landscape) << "\n";
    for (const auto& it : p.Items) {
      switch (it.kind()) {
        case PItem::Kind::Text: {
          const PText& t = it.text();
          o << "X " << Num(t.Left) << " " << Num(t.Top) << " " << Num(t.Width) << " "
            << Num(t.Height) << " " << PercentEncode(t.Font.Name) << " " << Num(t.Font.Size) << " "
            << t.Font.Color << " " << B(t.Font.Style.Bold) << " " << B(t.Font.Style.Italic) << " "
            << B(t.Font.Style.Underline) << " " << B(t.Font.Style.StrikeOut) << " "
            << t.Lines.size() << "\n";
          for (const auto& l : t.Lines) {
            o << "L " << Num(l.Baseline) << " " << l.Runs.size() << "\n";
            for (const auto& r : l.Runs)
              o << "R " << Num(r.X) << " " << B(r.Style.Bold) << " " << B(r.Style.Italic) << " "
                << B(r.Style.Underline) << " " << B(r.Style.StrikeOut) << " " << r.Color << " "
                << PercentEncode(r.Text) << "\n";
          }
          break;
        }
        case PItem::Kind::Rect: {
          const PRect& r = it.rect();
          o << "B " << Num(r.Left) << " " << Num(r.Top) << " " << Num(r.Width) << " "
            << Num(r.Height) << " " << r.Fill << " " << B(r.FrameLeft) << " " << B(r.FrameTop)
            << " " << B(r.FrameRight) << " " << B(r.FrameBottom) << " " << Num(r.FrameWidth) << " "
            << r.FrameColor << " " << B(r.Ellipse) << "\n";
          break;
        }
        case PItem::Kind::Rule: {
          const PRule& r = it.rule();
          o << "U " << Num(r.X1) << " " << Num(r.Y1) << " " << Num(r.X2) << " " << Num(r.Y2) << " "
            << Num(r.Width) << " " << r.Color << "\n";
          break;
        }
        case PItem::Kind::Picture: {
          const PPicture& g = it.picture();
          o << "G " << Num(g.Left) << " " << Num(g.Top) << " " << Num(g.Width) << " "
            << Num(g.Height) << " " << (g.Data ? ids[g.Data.get()] : 0) << " " << B(g.Stretch)
            << " " << B(g.KeepAspect) << " " << B(g.Center) << "\n";
          break;
        }
      }
    }
  }
  return o.str();
}

void PreparedReport::LoadFromString(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string line;
  if (!std::getline(in, line) || line != "VESPRO-PREPARED 1") Bad("falta la cabecera");
  PreparedReport r;
  std::map<int, std::shared_ptr<const PictureData>> pics;
  PText* text_item = nullptr;
  PLine* cur_line = nullptr;
  size_t lines_left = 0, runs_left = 0;
  int n = 1;
  auto field = [&](std::istringstream& s, auto& v) {
    if (!(s >> v)) Bad("línea " + std::to_string(n) + " incompleta");
  };
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    std::istringstream s(line);
    s.imbue(std::locale::classic());
    std::string tag;
    s >> tag;
    if ((lines_left || runs_left) && tag != "L" && tag != "R")
      Bad("línea " + std::to_string(n) + ": faltan líneas del texto");
    if (tag == "T") {
      std::string t;
      s >> t;
      r.Title = PercentDecode(t);
    } else if (tag == "C") {
      field(s, r.Copies);
    } else if (tag == "I") {
      int id = 0;
      std::string b64;
      field(s, id);
      s >> b64;
      auto d = std::make_shared<PictureData>();
      d->Bytes = Base64Decode(b64);
      pics[id] = d;
    } else if (tag == "P") {
      PreparedPage p;
      int land = 0;
      field(s, p.WidthMM);
      field(s, p.HeightMM);
      field(s, land);
      p.Landscape = land != 0;
      r.Pages.push_back(std::move(p));
    } else {
      if (r.Pages.empty()) Bad("línea " + std::to_string(n) + " fuera de una página");
      auto& items = r.Pages.back().Items;
      if (tag == "X") {
        PItem it{PText{}};
        PText& t = it.text();
        std::string fname;
        int b = 0, i = 0, u = 0, st = 0;
        field(s, t.Left);
        field(s, t.Top);
        field(s, t.Width);
        field(s, t.Height);
        field(s, fname);
        field(s, t.Font.Size);
        field(s, t.Font.Color);
        field(s, b);
        field(s, i);
        field(s, u);
        field(s, st);
        field(s, lines_left);
        t.Font.Name = PercentDecode(fname);
        t.Font.Style = {b != 0, i != 0, u != 0, st != 0};
        items.push_back(std::move(it));
        text_item = &items.back().text();
      } else if (tag == "L") {
        if (!text_item || lines_left == 0 || runs_left)
          Bad("línea " + std::to_string(n) + " inesperada");
        PLine l;
        field(s, l.Baseline);
        field(s, runs_left);
        text_item->Lines.push_back(std::move(l));
        cur_line = &text_item->Lines.back();
        --lines_left;
      } else if (tag == "R") {
        if (!cur_line || runs_left == 0) Bad("línea " + std::to_string(n) + " inesperada");
        PRun run;
        int b = 0, i = 0, u = 0, st = 0;
        std::string t;
        field(s, run.X);
        field(s, b);
        field(s, i);
        field(s, u);
        field(s, st);
        field(s, run.Color);
        s >> t;
        run.Text = PercentDecode(t);
        run.Style = {b != 0, i != 0, u != 0, st != 0};
        cur_line->Runs.push_back(std::move(run));
        --runs_left;
      } else if (tag == "B") {
        PItem it{PRect{}};
        PRect& q = it.rect();
        int l = 0, t = 0, rr = 0, bb = 0, e = 0;
        field(s, q.Left);
        field(s, q.Top);
        field(s, q.Width);
        field(s, q.Height);
        field(s, q.Fill);
        field(s, l);
        field(s, t);
        field(s, rr);
        field(s, bb);
        field(s, q.FrameWidth);
        field(s, q.FrameColor);
        field(s, e);
        q.FrameLeft = l, q.FrameTop = t, q.FrameRight = rr, q.FrameBottom = bb, q.Ellipse = e;
        items.push_back(std::move(it));
      } else if (tag == "U") {
        PItem it{PRule{}};
        field(s, it.rule().X1);
        field(s, it.rule().Y1);
        field(s, it.rule().X2);
        field(s, it.rule().Y2);
        field(s, it.rule().Width);
        field(s, it.rule().Color);
        items.push_back(std::move(it));
      } else if (tag == "G") {
        PItem it{PPicture{}};
        PPicture& g = it.picture();
        int id = 0, st = 0, k = 0, c = 0;
        field(s, g.Left);
        field(s, g.Top);
        field(s, g.Width);
        field(s, g.Height);
        field(s, id);
        field(s, st);
        field(s, k);
        field(s, c);
        if (id && !pics.count(id)) Bad("imagen " + std::to_string(id) + " desconocida");
        if (id) g.Data = pics[id];
        g.Stretch = st, g.KeepAspect = k, g.Center = c;
        items.push_back(std::move(it));
      } else {
        Bad("línea " + std::to_string(n) + ": registro desconocido '" + tag + "'");
      }
      if (tag != "X" && tag != "L" && tag != "R") text_item = nullptr, cur_line = nullptr;
    }
  }
  if (lines_left || runs_left) Bad("el archivo termina dentro de un texto");
  *this = std::move(r);
}

void PreparedReport::SaveToFile(const std::string& path) const {
  rtl::WriteFileAtomically(path, SaveToString());
}

void PreparedReport::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::EInOutError("No se pudo abrir el archivo '" + path + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  LoadFromString(ss.str());
}

}  // namespace report
