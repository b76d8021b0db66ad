/*
 * Fills an in-memory dataset from one of three sources: a remote provider, local field
 * definitions, or an XML data packet. All of them end in InternalOpen, which either takes columns
 * and rows left pending by OpenFrom or fetches them from the provider. The property readers at the
 * end set up the provider name, connection, text, parameters and definitions from a stream, and
 * Loaded opens the dataset once they are in place.
 */
#include "platform/data/ClientDataSet.h"

#include <fstream>
#include <sstream>

#include "platform/data/DataInternal.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"

namespace data {

using rtl::Variant;

TClientDataSet::TClientDataSet(rtl::TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

// Field definitions win over persistent fields when both exist; with neither there is no structure
// to open and it raises.
void TClientDataSet::CreateDataSet() {
  if (Active())
    DatabaseError("No se puede realizar esta operación en un conjunto de datos abierto");
  std::vector<ColumnDef> cols;
  if (FieldDefs().Count() > 0) {
    for (const TFieldDef& d : FieldDefs().Items())
      cols.push_back(ColumnDef{d.Name, d.DataType, d.Size, d.Required});
  } else if (HasPersistentDataFields()) {
    cols = ColumnsOfFields();
  } else {
    DatabaseError("Faltan las definiciones de campos");
  }
  std::vector<std::vector<Variant>> rows;
  OpenFrom(cols, rows);
}

// Opens on these columns and rows instead of asking the provider (InternalOpen takes them).
void TClientDataSet::OpenFrom(const std::vector<ColumnDef>& columns,
                              std::vector<std::vector<Variant>>& rows) {
  // The pending pointers refer to the caller's own vectors, so they are meant to hold only while
  // Open() runs. InternalOpen moves the rows out, and the caller must not count on them
  // afterwards; the columns are const and stay intact.
  rtl::ValueRestorer keepCreating(creating_, true);
  rtl::ValueRestorer keepColumns(pending_columns_, &columns);
  rtl::ValueRestorer keepRows(pending_rows_, &rows);
  Open();
}

void TClientDataSet::EmptyDataSet() {
  ClearRecords();
}

void TClientDataSet::InternalOpen() {
  if (creating_) {
    OpenWith(*pending_columns_, std::move(*pending_rows_));
    return;
  }
  // Reached only by a plain Open(): local data has already returned above and needs neither
  // provider nor connection.
  if (ProviderName.empty()) DatabaseError("Falta el proveedor de datos o el paquete de datos");
  RowSet rs = FetchFromProvider();
  OpenWith(rs.Columns, std::move(rs.Rows));
}

// The text and the current parameter values are read at each fetch, so a change to either takes
// effect at the next open.
RowSet TClientDataSet::FetchFromProvider() {
  if (!remote_) DatabaseError("Falta la conexión remota (RemoteServer)");
  return remote_->AppServer().GetRecords(ProviderName, command_text_, params_.ToValues());
}

void TClientDataSet::SetCommandText(const std::string& text) {
  command_text_ = text;
}

// Keeps the connection twice: as the interface used for fetching and, when it is also a component,
// as the component whose removal is watched. The old watch is dropped before the pointers change.
// A connection that is no component gives a null remote_component_ and no notice of its end, so it
// must outlive its use here.
void TClientDataSet::SetRemoteServer(IRemoteConnection* conn) {
  if (remote_component_) RemoveFreeNotification(remote_component_);
  remote_ = conn;
  remote_component_ = dynamic_cast<rtl::TComponent*>(conn);
  if (remote_component_) FreeNotification(remote_component_);
}

void TClientDataSet::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TDataSet::Notification(component, operation);
  // The comparison is with the component pointer, since that is what the notice carries. Both
  // pointers are cleared together, and a later fetch raises instead of using a destroyed
  // connection.
  if (operation == rtl::TOperation::opRemove && component == remote_component_) {
    remote_ = nullptr;
    remote_component_ = nullptr;
  }
}

std::string TClientDataSet::XMLData() const {
  if (!Active()) DatabaseError("El conjunto de datos no está abierto");
  return WriteDataPacket(RowSet{ColumnsOfFields(), RowsOfFields()});
}

// Parsing and checking come before Close(), so a packet that fails either leaves the open records
// in place.
void TClientDataSet::SetXMLData(const std::string& xml) {
  RowSet rs = ReadDataPacket(xml);  // raises before anything changes
  const bool persistent = HasPersistentDataFields();
  // The same checks and conversions opening makes, before the current records are given up.
  if (persistent) CheckRowsFitFields(rs.Columns, rs.Rows);
  Close();
  OpenFrom(rs.Columns, rs.Rows);
  if (!persistent) {
    // The packet's structure becomes the dataset's own.
    FieldDefs().Clear();
    // OpenFrom has consumed the rows but not rs.Columns. With the definitions stored, a later
    // CreateDataSet builds the packet's structure again.
    for (const ColumnDef& c : rs.Columns) FieldDefs().Add(c.Name, c.DataType, c.Size, c.Required);
  }
}

void TClientDataSet::SaveToFile(const std::string& path) const {
  // A packet under its final name is always whole: a failed save leaves the earlier file.
  rtl::WriteFileAtomically(path, XMLData());
}

void TClientDataSet::LoadFromFile(const std::string& path) {
  // Binary mode keeps the line ends as stored; the packet reader preserves them inside attribute
  // values.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::EInOutError("No se puede abrir el archivo '" + path + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  SetXMLData(ss.str());
}

// Builds the list in a local TParams and assigns it at the end, so an entry that raises leaves
// params_ as it was. An empty Params entry clears the list.
void TClientDataSet::ReadParams(rtl::StreamNode& props) {
  YAML::Node list = props.Node("Params");
  if (!list || list.IsNull()) {
    params_.Clear();
    return;
  }
  if (!list.IsSequence()) props.Fail("Params", "se esperaba una lista de parámetros");
  TParams fresh;
  for (const YAML::Node& item : list) {
    if (!item.IsMap())
      props.Fail("Params", "cada parámetro es un mapa {Name, DataType, ParamType}");
    std::string name;
    TFieldType type = TFieldType::ftUnknown;
    TParamType dir = TParamType::ptUnknown;
    YAML::Node value;
    for (const auto& kv : item) {
      const std::string key = kv.first.as<std::string>();
      // A value that is not a scalar reads as empty text here, so a list given as Name ends in the
      // missing-name error.
      const std::string val = kv.second.IsScalar() ? kv.second.Scalar() : std::string();
      if (key == "Name") {
        name = val;
      } else if (key == "DataType") {
        if (!TryFieldTypeFromName(val, type))
          props.Fail("Params", "tipo de dato desconocido '" + val + "'");
      } else if (key == "ParamType") {
        if (!TryParamTypeFromName(val, dir))
          props.Fail("Params", "dirección desconocida '" + val + "'");
      } else if (key == "Value") {
        // The node is kept unconverted because the keys may come in any order and its conversion
        // depends on DataType.
        value = kv.second;
      } else {
        props.Fail("Params", "clave desconocida '" + key + "'");
      }
    }
    if (name.empty()) props.Fail("Params", "parámetro sin nombre");
    TParam& p = fresh.CreateParam(type, name, dir);
    if (value && !value.IsNull()) {
      const std::string s = value.Scalar();
      try {
        // The declared type picks the conversion; a type outside these groups, or none at all,
        // keeps the value as text.
        if (IsIntegerType(type))
          p.SetValue(Variant(static_cast<int64_t>(std::stoll(s))));
        else if (IsFloatType(type))
          p.SetValue(Variant(std::stod(s)));
        else if (type == TFieldType::ftBoolean)
          p.SetValue(Variant(value.as<bool>()));
        else if (IsDateType(type))
          p.SetValue(Variant(rtl::TDateTime(Variant(s).AsDateTime())));
        else
          p.SetValue(Variant(s));
      } catch (const std::exception& e) {
        // Conversion errors, such as std::stoll given "abc", are reported as a stream error that
        // names the parameter.
        props.Fail("Params", "valor no válido '" + s + "' del parámetro " + name);
      }
      // Set again after SetValue so that the type from the stream is the one that stands.
      p.DataType = type;
    }
  }
  params_ = fresh;
}

void TClientDataSet::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  TDataSet::ReadProperties(props, loader);
  ProviderName = props.String("ProviderName", ProviderName);
  if (props.Has("RemoteServer")) {
    // The connection is assigned when the loader hands over the component. The context is copied
    // into the lambda so that its error text does not depend on props still being there.
    loader.Reference(props, "RemoteServer", [this, ctx = props.Context()](rtl::TComponent* c) {
      auto* conn = dynamic_cast<IRemoteConnection*>(c);
      if (!conn)
        throw rtl::EParserError(ctx + ", propiedad RemoteServer: " + c->Describe() +
                                " no es una conexión remota");
      SetRemoteServer(conn);
    });
  }
  // Goes through the virtual setter and before Params: should a subclass build parameters from the
  // text, the streamed list still has the last word.
  if (props.Has("CommandText")) SetCommandText(props.String("CommandText"));
  if (props.Has("Params")) ReadParams(props);
  if (props.Has("FieldDefs")) {
    YAML::Node list = props.Node("FieldDefs");
    if (!list.IsSequence()) props.Fail("FieldDefs", "se esperaba una lista de definiciones");
    // The streamed definitions replace earlier ones instead of adding to them.
    FieldDefs().Clear();
    for (const YAML::Node& item : list) {
      if (!item.IsMap())
        props.Fail("FieldDefs", "cada definición es un mapa {Name, DataType, Size}");
      TFieldDef d;
      for (const auto& kv : item) {
        const std::string key = kv.first.as<std::string>();
        const std::string val = kv.second.Scalar();
        if (key == "Name") {
          d.Name = val;
        } else if (key == "DataType") {
          if (!TryFieldTypeFromName(val, d.DataType))
            props.Fail("FieldDefs", "tipo de dato desconocido '" + val + "'");
        } else if (key == "Size") {
          d.Size = kv.second.as<int>();
        } else if (key == "Required") {
          d.Required = kv.second.as<bool>();
        } else {
          props.Fail("FieldDefs", "clave desconocida '" + key + "'");
        }
      }
      if (d.Name.empty()) props.Fail("FieldDefs", "definición sin nombre");
      FieldDefs().Add(d.Name, d.DataType, d.Size, d.Required);
    }
  }
}

// Opening waits until here because Open() needs the connection, text and parameters. Without a
// provider the dataset opens empty on its definitions or persistent fields.
void TClientDataSet::Loaded() {
  rtl::TComponent::Loaded();
  if (!streamed_active_ || Active()) return;
  if (ProviderName.empty())
    CreateDataSet();
  else
    Open();
}

}  // namespace data
