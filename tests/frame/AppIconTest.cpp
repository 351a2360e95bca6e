// The application icon, decoded ahead on a thread of its own.
#include "frame/AppIcon.h"
#include "support/RefusedThreads.h"

#include <gtest/gtest.h>

// When no thread can be made for it (the per-user thread limit reached at the start of the launch),
// the first caller that wants the icon decodes it.
TEST (AppIcon, WithoutAThreadToDecodeItAheadTheIconIsDecodedWhenWanted)
{
    {
        const sxtest::RefusedThreads refused;
        EXPECT_NO_THROW (sx::decodeAppIconAhead());
    }
    const auto icon = sx::appIcon();
    EXPECT_TRUE (icon.isValid());
    EXPECT_GT (icon.getWidth(), 0);
}
