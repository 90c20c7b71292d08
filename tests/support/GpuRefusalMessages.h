#pragma once

#include "ofxhost/Journal.h"

#include <ofxMessage.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The messages of a frame the GPU refused and of the frames that rendered after it: the
// persistent error, opening with `opening` and naming `named`, then one clear and nothing more.
inline void expectShownUntilAFrameRenders(const std::vector<ofxhost::PluginMessage>& messages,
                                          const std::string& opening, const std::string& named) {
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].persistent);
    EXPECT_FALSE(messages[0].cleared);
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    EXPECT_EQ(messages[0].text.rfind(opening, 0), 0u) << messages[0].text;
    EXPECT_NE(messages[0].text.find(named), std::string::npos) << messages[0].text;
    EXPECT_TRUE(messages[1].persistent);
    EXPECT_TRUE(messages[1].cleared);
}
