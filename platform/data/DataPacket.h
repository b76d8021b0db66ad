// XML data packets, the client dataset's own format:
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="Tipo" fieldtype="string" WIDTH="25"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA>
//     <ROW Tipo="ERROR" .../> ...
//   </ROWDATA></DATAPACKET>
// Field types: i1 ui1 i2 ui2 i4 ui4 i8 r8 (SUBTYPE Money for currency) boolean date time
// dateTime string (SUBTYPE FixedChar, WideText) bin.hex (SUBTYPE Text, Binary, Graphics);
// an attribute required="true" marks a required field. A null value has no attribute. Dates
// are written yyyymmdd, times hh:nn:sszzz, date-times yyyymmddThh:nn:sszzz; reals in the
// shortest text that reads back to the same double; blobs in base 64; booleans TRUE/FALSE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/RemoteServer.h"

namespace data {

// Writes columns and rows (one value per column, in the columns' storage forms).
std::string WriteDataPacket(const RowSet& data);
// Reads a packet; raises rtl::EDatabaseError "Paquete de datos XML no válido: <why>" for
// malformed XML, a document that is not a data packet, an unknown field type or a value that
// does not read as its field's kind.
RowSet ReadDataPacket(std::string_view xml);

}  // namespace data
