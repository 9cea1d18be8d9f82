/*
 * Checks that a shell::Service yields 0, or does nothing, until a function is provided, and that
 * replace() holds only while its returned guard lives.
 */
#include "shell/service.h"

#include <gtest/gtest.h>

TEST(Service, UnprovidedItDoesNothingAndAReplacementLastsAsLongAsItsGuard) {
    shell::Service<int(int)> twice;
    EXPECT_FALSE(twice.provided());
    EXPECT_EQ(twice(4), 0);
    twice.provide([](int x) { return 2 * x; });
    EXPECT_EQ(twice(4), 8);
    {
        const auto restore = twice.replace([](int x) { return -x; });
        EXPECT_EQ(twice(4), -4);
    }
    EXPECT_EQ(twice(4), 8);

    shell::Service<void()> nothing;  // a void service unprovided is skipped
    nothing();
}
