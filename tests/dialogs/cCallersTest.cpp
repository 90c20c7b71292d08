#include "FakeZenity.h"

#include <gtest/gtest.h>

extern "C" {
int askOverwriteFromC(void);
const char* chooseSavePathFromC(void);
const char* chooseOpenPathFromC(void);
}

namespace {

TEST_F(FakeZenity, CCallersReachTheDialogs) {
    install(0, "/home/alice/look.xml\n");
    EXPECT_EQ(askOverwriteFromC(), 1);
    EXPECT_EQ(chosenPath(chooseSavePathFromC()), "/home/alice/look.xml");
    EXPECT_EQ(chosenPath(chooseOpenPathFromC()), "/home/alice/look.xml");
    EXPECT_EQ(calls().size(), 3u);
}

} // namespace
