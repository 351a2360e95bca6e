/*
 * Opens a library by the first of several names that loads, looks up one function in it, and
 * checks that the usable state, the function pointer and the problem text agree.
 */
#include "platform/OnDemandLibrary.h"

#include <gtest/gtest.h>

using sx::OnDemandLibrary;

TEST (OnDemandLibrary, OpensTheFirstNameFoundAndSaysWhichLibraryOrFunctionIsMissing)
{
    struct Case
    {
        std::initializer_list<const char*> names;
        const char* function;
        // One flag covers both failures: a library that did not open and a function it lacks.
        bool usable;
        std::vector<const char*> problemMentions;
    };
    const Case cases[] = {
        {{"libm.so.6"}, "cos", true, {}},
        {{"libsx-absent-library.so.3", "libm.so.6"}, "cos", true, {}},
        {{"libsx-absent-library.so.3"}, "cos", false, {"libsx-absent-library.so.3", "measuring", "not available"}},
        {{"libm.so.6"}, "sx_no_such_function", false, {"libm.so.6", "sx_no_such_function", "measuring"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.function);
        auto library = OnDemandLibrary::open (c.names, "measuring");
        // Starts as null, so a failed find() shows as a pointer still null.
        double (*cosine) (double) = nullptr;
        library.find (cosine, c.function);
        EXPECT_EQ (library.isUsable(), c.usable);
        EXPECT_EQ (cosine != nullptr, c.usable);
        if (c.usable)
        {
            EXPECT_TRUE (library.problem().isEmpty());
            // Calling through the pointer shows that it really reaches cos, as cos(0) is exactly
            // 1.
            EXPECT_EQ (cosine (0.0), 1.0);
        }
        for (const char* words : c.problemMentions)
            EXPECT_TRUE (library.problem().contains (words)) << library.problem();
    }
}
