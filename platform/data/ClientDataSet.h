// The client dataset: records held in memory, filled from a provider of the application server
// or built locally (CreateDataSet, appends), saved and loaded as XML data packets.
#pragma once

#include <string>

#include "platform/data/DataSet.h"
#include "platform/data/Param.h"
#include "platform/data/RemoteServer.h"

namespace data {

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(rtl::TComponent* owner = nullptr);
  ~TClientDataSet() override;
  std::string ClassName() const override { return "TClientDataSet"; }

  // Builds the fields from FieldDefs (or, without definitions, keeps the persistent fields)
  // and opens the dataset empty. Raises when it is open.
  void CreateDataSet();
  // Removes every record; the dataset stays open.
  void EmptyDataSet();

  // The XML data packet of the dataset: its field definitions, then its records (every record,
  // also those the filter hides). Raises when the dataset is closed.
  std::string XMLData() const;
  // Replaces structure and records with those of the packet and opens the dataset. Persistent
  // fields must find their columns in the packet. A malformed, truncated or foreign packet
  // raises EDatabaseError ("Paquete de datos XML no válido: ...") and changes nothing.
  void SetXMLData(const std::string& xml);
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);

  // A provider of the application server fills the dataset on Open.
  std::string ProviderName;
  IRemoteConnection* RemoteServer() const { return remote_; }
  void SetRemoteServer(IRemoteConnection* conn);
  const std::string& CommandText() const { return command_text_; }
  virtual void SetCommandText(const std::string& text);
  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }

 protected:
  void InternalOpen() override;
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
  void Loaded() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Reads the Params list of a stream: [{Name, DataType, ParamType, Value}].
  void ReadParams(rtl::StreamNode& props);
  // The rows the provider gives (subclasses may add to what is sent).
  virtual RowSet FetchFromProvider();
  std::string command_text_;
  TParams params_;

 private:
  IRemoteConnection* remote_ = nullptr;
  rtl::TComponent* remote_component_ = nullptr;
  void OpenFrom(const std::vector<ColumnDef>& columns,
                std::vector<std::vector<rtl::Variant>>& rows);
  bool creating_ = false;
  const std::vector<ColumnDef>* pending_columns_ = nullptr;
  std::vector<std::vector<rtl::Variant>>* pending_rows_ = nullptr;
};

}  // namespace data
