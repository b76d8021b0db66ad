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
// A variant value that does not fit the requested type (300000 as a 16-bit integer).
class EVariantOverflowError : public EVariantError {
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
// A floating-point operation without a result: NaN or infinity where a number is needed, a
// real too large for the integer it must become.
class EInvalidOp : public Exception {
  using Exception::Exception;
};
// A number too large for the type that must hold it.
class EOverflow : public Exception {
  using Exception::Exception;
};
// The silent exception: stops an operation without a message to the user.
class EAbort : public Exception {
  using Exception::Exception;
};
// Malformed streams, templates, packets and other structured input.
class EParserError : public Exception {
  using Exception::Exception;
};

}  // namespace rtl
