/*
 * Keeps a dataset's SQL lines, its command text and its parameter list in step. An edit of the
 * lines reaches the dataset through a callback, which joins them into the command text; setting
 * the command text splits it back into lines. Both ways end by rebuilding the parameters, which
 * drops their values.
 */
#include "platform/data/SClientDataSet.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

namespace hostpkg {

namespace {

// A break ends a line, so a final one adds no empty line: "a\r\n\nb\n" gives "a", "" and "b". An
// empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

}  // namespace

// ------------------------------------------------------------------ TSQLLines

const std::string& TSQLLines::operator[](size_t i) const {
  if (i >= lines_.size())
    throw rtl::EListError("Índice de lista fuera de límites (" + std::to_string(i) + ")");
  return lines_[i];
}

void TSQLLines::Clear() {
  lines_.clear();
  Changed();
}

void TSQLLines::Add(const std::string& line) {
  if (line.find_first_of("\r\n") == std::string::npos) {
    lines_.push_back(line);
  } else {
    auto parts = SplitLines(line);
    if (parts.empty()) parts.emplace_back();
    lines_.insert(lines_.end(), parts.begin(), parts.end());
  }
  Changed();
}

std::string TSQLLines::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

void TSQLLines::SetText(const std::string& text) {
  lines_ = SplitLines(text);
  Changed();
}

void TSQLLines::EndUpdate() {
  // Only the outermost EndUpdate notifies, and only if something changed; an unmatched call does
  // nothing.
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    if (on_change_) on_change_();
  }
}

void TSQLLines::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (on_change_) on_change_();
}

// ------------------------------------------------------------------ SClientDataSet

SClientDataSet::SClientDataSet(rtl::TComponent* owner) : data::TClientDataSet(owner) {
  sql_.on_change_ = [this] { SqlChanged(); };
}

void SClientDataSet::SetCommandText(const std::string& text) {
  command_text_ = text;
  if (!syncing_) {
    syncing_ = true;
    // Writes the lines directly, without Changed, so command_text_ keeps the exact text given.
    // Going through SQL instead turns "a" into "a\n".
    sql_.lines_ = SplitLines(text);
    syncing_ = false;
  }
  params_.RebuildFromText(command_text_);
}

void SClientDataSet::SqlChanged() {
  if (syncing_) return;
  syncing_ = true;
  command_text_ = sql_.Text();
  syncing_ = false;
  params_.RebuildFromText(command_text_);
}

void SClientDataSet::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  if (props.Has("SQL")) {
    YAML::Node n = props.Node("SQL");
    if (n.IsSequence()) {
      // Groups the clear and the added lines into one notification, so the parameters are rebuilt
      // once, not per line.
      sql_.BeginUpdate();
      sql_.Clear();
      for (const YAML::Node& line : n) sql_.Add(line.Scalar());
      sql_.EndUpdate();
    } else if (n.IsScalar()) {
      sql_.SetText(n.Scalar());
    } else if (!n.IsNull()) {
      props.Fail("SQL", "se esperaba un texto o una lista de líneas");
    }
  }
  // Comes after SQL because an SQL change rebuilds the parameters and would discard a Params list
  // already read.
  data::TClientDataSet::ReadProperties(props, loader);
  if (props.Has("Company")) Company = static_cast<int16_t>(props.Int("Company"));
  SAuditFields = props.Bool("SAuditFields", SAuditFields);
}

}  // namespace hostpkg
