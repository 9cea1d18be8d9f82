#include "update_core/version_file.h"

#include <gtest/gtest.h>

namespace {

// A carriage return alone ends the first line too, as a line end of the system's text files.
TEST(VersionFileLineEnd, ACarriageReturnAloneEndsTheFirstLine) {
    EXPECT_EQ(update::firstLine("KX16170315\rKX99999999\r"), QStringLiteral("KX16170315"));
}

// Control: CR LF and LF end it.
TEST(VersionFileLineEnd, CrLfAndLfEndTheFirstLine) {
    EXPECT_EQ(update::firstLine("KX16170315\r\nKX99999999\r\n"), QStringLiteral("KX16170315"));
    EXPECT_EQ(update::firstLine("KX16170315\nKX99999999\n"), QStringLiteral("KX16170315"));
}

}  // namespace
