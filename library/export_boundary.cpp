// Descriptions of failures caught at the export boundary.
#include "library/export_boundary.h"

#include <new>
#include <stdexcept>

namespace orl {

std::string CurrentExceptionText() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    try {
      return e.what();
    } catch (...) {
      return "exception";
    }
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace orl
