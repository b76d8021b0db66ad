// A data module stand-in that owns report components loaded from a stream, a fixed-width
// measurer so that positions are exact, and helpers to read prepared pages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/report/Report.h"
#include "platform/rtl/Stream.h"

namespace report::testing {

// 6 px per character, 12 px per line, ascent 10.
class FixedMeasurer : public ITextMeasurer {
 public:
  // Counts UTF-8 characters by skipping continuation bytes, whose top bits are 10. "Niño" has 5
  // bytes but 4 characters, so it is 24 px wide. Font and style are ignored, so bold text measures
  // the same.
  double TextWidth(const TFont&, const TFontStyle&, std::string_view t) override {
    size_t n = 0;
    for (unsigned char c : t)
      if ((c & 0xC0) != 0x80) ++n;
    return 6.0 * static_cast<double>(n);
  }
  double LineHeight(const TFont&) override { return 12; }
  double Ascent(const TFont&) override { return 10; }
};

class TestModule : public rtl::TComponent {
 public:
  TestModule() { SetName("DtmTest"); }
  ~TestModule() override { rtl::StreamLoader::UnregisterRoot(this); }
  std::string ClassName() const override { return "TDtmTest"; }
};

// A text of a prepared page with its position.
struct Found {
  // Page numbers count from 0, and -1 stands for no page.
  int page = -1;
  double top = 0, left = 0, height = 0;
  std::string text;
};

// Lists the text items page by page and, within a page, in the order of its items; other kinds are
// skipped.
inline std::vector<Found> Texts(const PreparedReport& r) {
  std::vector<Found> out;
  for (size_t p = 0; p < r.Pages.size(); ++p)
    for (const auto& it : r.Pages[p].Items)
      if (it.kind() == PItem::Kind::Text)
        out.push_back({static_cast<int>(p), it.text().Top, it.text().Left, it.text().Height,
                       it.text().PlainText()});
  return out;
}

// rfind with position 0 tests the beginning only. An empty prefix matches every text.
inline std::vector<Found> TextsStarting(const PreparedReport& r, const std::string& prefix) {
  std::vector<Found> out;
  for (auto& f : Texts(r))
    if (f.text.rfind(prefix, 0) == 0) out.push_back(f);
  return out;
}

// A prefix is not a whole word: "Fila 1" also counts "Fila 10" and "Fila 120".
inline int CountOn(const PreparedReport& r, int page, const std::string& prefix) {
  int n = 0;
  for (auto& f : Texts(r))
    if (f.page == page && f.text.rfind(prefix, 0) == 0) ++n;
  return n;
}

// Each test gets its own fixture object and so its own module. A derived fixture that overrides
// SetUp or TearDown has to call these as well, or the measurer is not installed or outlasts the
// test.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultTextMeasurer(std::make_shared<FixedMeasurer>()); }
  void TearDown() override {
    SetDefaultTextMeasurer(nullptr);
    ClearPreviewSink();
  }
  void Load(const std::string& yaml) { rtl::StreamLoader::Load(&module, yaml, "test"); }
  template <class T>
  T* Get(const std::string& name) {
    // A missing component and one of another class both give null. The failure is recorded with
    // the name, but the test goes on with the null pointer.
    auto* c = dynamic_cast<T*>(module.FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The module is the table's owner, so callers do not delete it. Make the table before Load when
  // the template refers to it by name.
  TReportTable* Table(const std::string& name, std::vector<std::string> fields) {
    auto* t = new TReportTable(&module);
    t->SetName(name);
    t->Fields = std::move(fields);
    return t;
  }

  TestModule module;
};

}  // namespace report::testing
