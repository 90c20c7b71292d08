#include "SampleObjects.h"

#include <gtest/gtest.h>

namespace {

class CollectionOwnership : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sample::Layer::alive, 0); }
};

TEST_F(CollectionOwnership, ClearDeletesOnlyTheItemsTheCollectionMade) {
    sample::Layer callersLayer;
    xmls::CollectionOf<sample::Layer> layers("layers");
    layers.createItem();
    layers.addItem(callersLayer);
    layers.createItem();
    ASSERT_EQ(sample::Layer::alive, 3);

    layers.clear();

    EXPECT_TRUE(layers.getItems().empty());
    EXPECT_EQ(sample::Layer::alive, 1);
}

// The collection is a member of the derived object, so it is gone before the base destructor
// runs; destroying the object must neither touch it again nor leak what it read.
TEST_F(CollectionOwnership, ObjectHoldingItsCollectionIsDestroyedCleanly) {
    {
        sample::Stack stack;
        ASSERT_TRUE(xmls::Serializable::fromXmlString(
            R"(<SerializableClass><Collection Name="layers"><Class/><Class/></Collection></SerializableClass>)",
            &stack));
        ASSERT_EQ(sample::Layer::alive, 2);
    }
    EXPECT_EQ(sample::Layer::alive, 0);
}

} // namespace
