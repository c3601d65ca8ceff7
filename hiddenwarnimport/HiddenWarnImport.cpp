#include "loader/HostApi.h"

// Importing the warnings hidden at the upper level is not offered yet: the
// menu keeps its button disabled, so this entry only completes the interface.
extern "C" __attribute__((visibility("default"))) void CopyIntake(const TolmaHost* /*host*/,
                                                                  const char* /*connectionString*/)
{
}
