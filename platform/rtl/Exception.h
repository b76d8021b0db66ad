// Exceptions of the runtime. Every failure the system reports carries its message text.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Text that is not a number, a date or a time of the expected form; invalid date parts.
class EConvertError : public Exception {
  using Exception::Exception;
};
// A variant that cannot take the requested type.
class EVariantError : public Exception {
  using Exception::Exception;
};
class EVariantTypeCastError : public EVariantError {
  using EVariantError::EVariantError;
};
// The database or the application server refused a statement, or a dataset misused.
class EDatabaseError : public Exception {
  using Exception::Exception;
};
// Files and folders.
class EInOutError : public Exception {
  using Exception::Exception;
};
class EZeroDivide : public Exception {
  using Exception::Exception;
};
class EListError : public Exception {
  using Exception::Exception;
};
// Malformed streams, templates, packets and other structured input.
class EParserError : public Exception {
  using Exception::Exception;
};

}  // namespace rtl
