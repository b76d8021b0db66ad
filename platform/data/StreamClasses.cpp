/*
 * Registers the dataset, data source and field classes with StreamLoader under the names that
 * component streams use for them. The once flag is shared by all callers, so the list runs a
 * single time per process and later calls return without doing anything.
 */
#include <mutex>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/Stream.h"

namespace data {

void RegisterStreamClasses() {
  static std::once_flag once;
  // Concurrent callers wait here until the list is complete. If a registration throws, the flag
  // stays unset and the next call tries again.
  std::call_once(once, [] {
    using rtl::StreamLoader;
    StreamLoader::RegisterClass<TClientDataSet>("TClientDataSet");
    // The stream name carries no namespace: hostpkg::SClientDataSet is written as plain
    // SClientDataSet.
    StreamLoader::RegisterClass<hostpkg::SClientDataSet>("SClientDataSet");
    StreamLoader::RegisterClass<TDataSource>("TDataSource");
    // A further field type needs its own line here before a stream can create it by name.
    StreamLoader::RegisterClass<TStringField>("TStringField");
    StreamLoader::RegisterClass<TWideStringField>("TWideStringField");
    StreamLoader::RegisterClass<TShortintField>("TShortintField");
    StreamLoader::RegisterClass<TByteField>("TByteField");
    StreamLoader::RegisterClass<TSmallintField>("TSmallintField");
    StreamLoader::RegisterClass<TWordField>("TWordField");
    StreamLoader::RegisterClass<TIntegerField>("TIntegerField");
    StreamLoader::RegisterClass<TLongWordField>("TLongWordField");
    StreamLoader::RegisterClass<TLargeintField>("TLargeintField");
    StreamLoader::RegisterClass<TAutoIncField>("TAutoIncField");
    StreamLoader::RegisterClass<TFloatField>("TFloatField");
    StreamLoader::RegisterClass<TCurrencyField>("TCurrencyField");
    StreamLoader::RegisterClass<TBooleanField>("TBooleanField");
    StreamLoader::RegisterClass<TDateTimeField>("TDateTimeField");
    StreamLoader::RegisterClass<TDateField>("TDateField");
    StreamLoader::RegisterClass<TTimeField>("TTimeField");
    StreamLoader::RegisterClass<TMemoField>("TMemoField");
    StreamLoader::RegisterClass<TBlobField>("TBlobField");
    StreamLoader::RegisterClass<TGraphicField>("TGraphicField");
    StreamLoader::RegisterClass<TVariantField>("TVariantField");
  });
}

}  // namespace data
