/*
 * Calls each dialog through the C entry points, with zenity set to exit 0 and print one path, and
 * checks that every call reaches zenity exactly once.
 */
#include "DialogTest.h"

#include <gtest/gtest.h>

extern "C" {
int askOverwriteFromC(void);
const char* chooseSavePathFromC(void);
const char* chooseOpenPathFromC(void);
}

namespace {

TEST_F(DialogTest, CCallersReachTheDialogs) {
    install(0, "/home/alice/look.xml\n");
    EXPECT_EQ(askOverwriteFromC(), 1);
    EXPECT_EQ(chosenPath(chooseSavePathFromC()), "/home/alice/look.xml");
    EXPECT_EQ(chosenPath(chooseOpenPathFromC()), "/home/alice/look.xml");
    EXPECT_EQ(zenity.calls().size(), 3u);
}

} // namespace
