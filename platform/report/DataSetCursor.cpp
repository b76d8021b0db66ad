// Datasets of the datasets layer as report cursors: the engine moves the dataset itself, so its
// scroll events run as they do when a user moves through it.
#include <memory>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/Model.h"

namespace report {

namespace {

// Holds a plain pointer and doesn't own the dataset, which must outlive the cursor. Moving the
// cursor moves the dataset for everyone else who uses it.
class DataSetCursor : public IReportCursor {
 public:
  explicit DataSetCursor(data::TDataSet* ds) : ds_(ds) {}
  bool Active() const override { return ds_->Active(); }
  void Open() override { ds_->Open(); }
  void First() override { ds_->First(); }
  void Next() override { ds_->Next(); }
  bool Eof() const override { return ds_->Eof(); }
  bool IsEmpty() const override { return ds_->IsEmpty(); }
  std::vector<std::string> FieldNames() const override {
    std::vector<std::string> names;
    for (size_t i = 0; i < ds_->Fields().Count(); ++i)
      names.push_back(ds_->Fields().Fields(i)->FieldName);
    return names;
  }
  bool HasField(std::string_view name) const override { return ds_->FindField(name) != nullptr; }
  rtl::Variant FieldValue(std::string_view name) const override {
    data::TField& f = ds_->FieldByName(name);
    // A blob is handed over as its bytes, the form in which the engine takes pictures; a null one
    // stays Null and doesn't become an empty text.
    if (f.IsBlob()) return f.IsNull() ? rtl::Variant::Null() : rtl::Variant(f.AsBytes());
    return f.Value();
  }
  std::string FieldText(std::string_view name) const override {
    return ds_->FieldByName(name).DisplayText();
  }
  // Tells whether the field's text comes from a format, and which. False means an OnGetText
  // handler makes the text, so it can't be traced back to a value.
  bool FieldFormat(std::string_view name, std::string& format) const override {
    const data::TField& f = ds_->FieldByName(name);
    format = f.DisplayFormat;
    if (auto* fl = dynamic_cast<const data::TFloatField*>(&f); fl && fl->Currency && format.empty())
      format = "%m";
    return !f.OnGetText;
  }

 private:
  data::TDataSet* ds_;
};

// Runs while static objects are initialised, so the adapter is known without a call from
// elsewhere. A component that is no TDataSet gets nullptr.
[[maybe_unused]] const bool registered = [] {
  RegisterCursorAdapter([](rtl::TComponent* c) -> std::shared_ptr<IReportCursor> {
    if (auto* ds = dynamic_cast<data::TDataSet*>(c)) return std::make_shared<DataSetCursor>(ds);
    return nullptr;
  });
  return true;
}();

}  // namespace

}  // namespace report
