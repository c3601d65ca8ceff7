#include "loader/HostApi.h"

// The data-quality checks of a person; they arrive together with the
// document list. Until then a check finds nothing to report.
extern "C" __attribute__((visibility("default"))) void CheckErrors(const char* /*connectionString*/,
                                                                   const char* const* /*personIds*/, int /*count*/)
{
}
