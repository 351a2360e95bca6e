#include "platform/FreedMemory.h"

#include <malloc.h>

namespace sx
{
void returnFreedMemory()
{
    ::malloc_trim (0);
}
} // namespace sx
