#include "loader/HostApi.h"

// Updates arrive with the distribution; the probe has nothing to ask and
// returns at once, which every caller accepts.
extern "C" __attribute__((visibility("default"))) void CheckUpdates(unsigned char /*atProgramStart*/)
{
}
