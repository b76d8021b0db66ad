// The host data-access package's client dataset: a client dataset whose SQL text travels to the
// provider with its parameters.
//
// In a stream:
//   - class: SClientDataSet
//     name: QryNmPerio
//     ProviderName: DtsPNmPerio
//     RemoteServer: FrmZudaver.DCOMCnction     # a component implementing data::IRemoteConnection
//     Company: 0
//     SAuditFields: false
//     CommandText: |                            # and/or SQL: the same text
//       SELECT FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = :P_COD_EMPR ...
//     Params:                                   # replaces the list rebuilt from the text
//       - {Name: P_COD_EMPR, DataType: ftSmallint, ParamType: ptInput}
//     Filter: cod_empr > 0
//     components: [ persistent fields ]
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"

namespace hostpkg {

// The SQL text as a list of lines, kept in step with its dataset's CommandText.
class TSQLLines {
 public:
  size_t Count() const { return lines_.size(); }
  const std::string& operator[](size_t i) const;  // EListError out of bounds
  void Clear();
  void Add(const std::string& line);  // a line (a text with line breaks adds several)
  // Every line followed by a line break ("\n").
  std::string Text() const;
  void SetText(const std::string& text);  // split at CR LF, CR or LF
  // Between BeginUpdate and EndUpdate the owner hears of one change only, at the end.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  friend class SClientDataSet;
  void Changed();
  std::vector<std::string> lines_;
  int updating_ = 0;
  bool pending_ = false;
  std::function<void()> on_change_;
};

class SClientDataSet : public data::TClientDataSet {
 public:
  explicit SClientDataSet(rtl::TComponent* owner = nullptr);
  std::string ClassName() const override { return "SClientDataSet"; }

  // Replaces the text (SQL follows) and rebuilds the parameter list from it: one input
  // parameter of unknown type and no value per distinct name, in order of first appearance.
  void SetCommandText(const std::string& text) override;
  TSQLLines& SQL() { return sql_; }
  const TSQLLines& SQL() const { return sql_; }

  int16_t Company = 0;
  bool SAuditFields = false;

 protected:
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  void SqlChanged();
  TSQLLines sql_;
  bool syncing_ = false;
};

}  // namespace hostpkg
